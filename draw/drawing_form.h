#pragma once

// Form_3x, the drawing form that is never shown: the zoom canvas on which every line is
// drawn at three times preview scale, the tool-palette picture the palette strips are
// cut from, and the backing copy of the edit canvas while an ornament or an expression
// follows the mouse. Plain canvases, no widgets.

#include "draw/canvas.h"
#include "draw/picture_sizes.h"

namespace zelmor {

constexpr int kToolPaletteWidth = 484;
constexpr int kToolPaletteHeight = 319;

struct DrawingForm {
    Canvas ZumPenceresi{kZoomCanvasWidth, kZoomCanvasHeight};
    Canvas Picture1{kToolPaletteWidth, kToolPaletteHeight};  // the tool palette
    Canvas yedekpencere{kEditCanvasWidth, kEditCanvasHeight};
};

}  // namespace zelmor
