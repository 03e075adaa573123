#pragma once

// Layout handles over the edit canvas: the eight modes that place them, their drags and
// the arrow keys that nudge the handle pressed last. The handles are kept here as
// boxes; the window shows one label per box and reports its mouse events.

#include <cstdint>

#include "draw/drawing_context.h"
#include "edit/edit_host.h"
#include "edit/handle_state.h"

namespace zelmor {

// The modes of the "Düzen" menu, in its order.
enum class HandleMode { Elemanlar, AyakBoyu, Arıza, Uzatma, Heceler, Takılar, YayBombe, BosEleman };

// What the handle operations need of the window: the edited line, the drawing
// primitives of the edit canvas (curvature step, single curve) and the edit view, which
// redraws with the dragged span left out.
struct HandleEnvironment {
    DrawingContext& ctx;
    EditHost& host;
    LineRecord& edited;
    LineRecord& line() { return edited; }
    int canvasWidth() const { return ctx.Picture1.scaleWidth(); }
};

// Mn_Edit_Click: removes every handle (only while handles are loaded).
void Mn_Edit_Click(HandleState& s);
// Places the handles of a mode over the current line.
void placeHandles(HandleState& s, HandleMode mode, const LineRecord& line, int staffOriginY);
// The handles shown placed anew over `line` (it came back from the history), the handle
// pressed last kept; nothing while no handles are shown or one is being dragged.
void placeHandlesAgain(HandleState& s, const LineRecord& line, int staffOriginY);

// Mouse events of a handle; positions are pixels inside the label. A move that changes
// the line marks it changed and shows the reminder, as every other edit does.
void handleMouseDown(HandleState& s, HandleEnvironment& env, HandleArray a, int index, float x, float y);
void handleMouseMove(HandleState& s, HandleEnvironment& env, HandleArray a, int index, float x, float y);
void handleMouseUp(HandleState& s, HandleEnvironment& env, HandleArray a);

// An arrow key (the platform's virtual-key codes 37..40) for the handle pressed last:
// true when handled, false when it goes back to the keyboard editor.
bool nudgeHandle(HandleState& s, HandleEnvironment& env, int keyCode);

}  // namespace zelmor
