#pragma once

// The halftone shrink of a zoom drawing into its preview strip. The pixels are exactly
// those of QImage::scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
// (area averaging in 14-bit fixed point, horizontal sums cut by 4 bits before the
// vertical ones), but computed on one thread, straight into the preview's rows, and
// with a short way through blank paper (most of a drawn line), whose average is white.

#include <QImage>

namespace zelmor {

// `source` shrunk to width × height, written into `dest` (RGB32) with its top-left at
// (0, top); rows and columns outside `dest` are skipped. Both sides shrinking to less
// than half of an RGB32 source are averaged here; other sizes are left to Qt. With
// `plainOnly` no vector instructions are used, as on a processor that has none (for
// tests of both ways).
void shrinkInto(const QImage& source, int width, int height, QImage& dest, int top, bool plainOnly = false);

}  // namespace zelmor
