#pragma once

// Work the first drawing would otherwise do while the user waits for a piece to open,
// started once at start-up (with the application object made) on a thread of its own.

#include <QSize>
#include <cstddef>
#include <vector>

#include "draw/canvas.h"

namespace zelmor {

// `pictures`: the sizes (width × rows of memory) of the large pictures the first piece
// opened draws, whose memory is made ready on that thread; `heapBytes`: how much the
// window's thread's heap is grown ahead, the same way; `textFonts`: fonts whose texts
// the threads that share the drawing's work (TextPreparation) get ready to make.
void prepareDrawing(std::vector<QSize> pictures = {}, std::size_t heapBytes = 0,
                    std::vector<CanvasFont> textFonts = {});

// Waits until the preparation started by prepareDrawing is done (at once when none runs).
void waitForDrawingPreparation();

}  // namespace zelmor
