#pragma once

// The halftone shrink of a zoom drawing into its preview strip. The pixels are exactly
// those of QImage::scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
// (area averaging in 14-bit fixed point, horizontal sums cut by 4 bits before the
// vertical ones), but computed on one thread, straight into the preview's rows, and
// with a short way through blank paper (most of a drawn line), whose average is white.

#include <QImage>

namespace zelmor {

// True when shrinkInto takes the area-averaging path for these sizes (both sides shrink
// to less than half; the source is RGB32); otherwise it leaves the work to Qt.
bool shrinkIsAreaAverage(const QImage& source, int width, int height);

// `source` shrunk to width × height, written into `dest` (RGB32) with its top-left at
// (0, top); rows and columns outside `dest` are skipped.
void shrinkInto(const QImage& source, int width, int height, QImage& dest, int top);
// The same with `plainOnly` set: without the processor's vector instructions, as on a
// processor that has none (for tests of both ways).
void shrinkInto(const QImage& source, int width, int height, QImage& dest, int top, bool plainOnly);

}  // namespace zelmor
