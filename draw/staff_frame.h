#pragma once

#include "draw/drawing_context.h"

namespace zelmor {

// Temizle: wipes the canvas that hatve selects (its persistent picture too) and draws the
// empty staff across CanvasWidth, the treble clef and the closing bar of the EndBar of the
// line being drawn. Leaves the canvas's font size at 30 or 60, its line width at 1 or 2, its fore
// colour black, and Beden at 30 or 60.
void Temizle(DrawingContext& ctx);

}  // namespace zelmor
