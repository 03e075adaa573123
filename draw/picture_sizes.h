#pragma once

// The sizes of the pictures a line is drawn on, for every layer that makes, places or
// reads them. Each is a drawing area: the border a picture box adds lies outside it.

namespace zelmor {

// The preview (önizleme) that holds a strip of every line: 0.95 of the page's 704, rounded.
// The page copies its strips at this width, and a marked range runs to its right edge.
constexpr int kPreviewWidth = 669;

// The edit canvas Picture1 (and the strips Picture3 and Picture7 above and below it):
// 1.5 × the preview's width (0.95 of the page's 704, that is 668.8), rounded, by half the
// zoom canvas's height. Its width is the x past the last element of a line.
constexpr int kEditCanvasWidth = 1003;
constexpr int kEditCanvasHeight = 192;
// The hidden zoom canvas ZumPenceresi: 3 × the preview's width, rounded.
constexpr int kZoomCanvasWidth = 2006;
constexpr int kZoomCanvasHeight = 384;
// A line's strip on the preview (önizleme): the zoom canvas shrunk to a third is 128 rows
// high, and each strip begins 120 rows below the one before (PreviewStripSpacing), so it
// covers the last 8 rows of the strip above.
constexpr int kStripHeight = 128;
constexpr int kStripSpacing = 120;

// The strip is the zoom canvas, and two thirds of the edit canvas, at the preview's width.
static_assert((kZoomCanvasWidth + 1) / 3 == kPreviewWidth);
static_assert((2 * kEditCanvasWidth + 1) / 3 == kPreviewWidth);

}  // namespace zelmor
