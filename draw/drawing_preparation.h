#pragma once

// Work the first drawing would otherwise do while the user waits for a piece to open,
// started once at start-up (with the application object made) on a thread of its own.

namespace zelmor {

void prepareDrawing();

}  // namespace zelmor
