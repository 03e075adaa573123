#pragma once

// Layout handles over the edit canvas: the eight modes that place them, their drags and
// the arrow keys that nudge the handle pressed last. The handles are kept here as
// boxes; the window shows one label per box and reports its mouse events.

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "draw/drawing_context.h"

namespace zelmor {

// The three label arrays.
enum class HandleArray { OrtaEtiketi, YayEtiketi, BoslukEtiketi };

// The modes of the "Düzen" menu, in its order.
enum class HandleMode { Elemanlar, AyakBoyu, Arıza, Uzatma, Heceler, Takılar, YayBombe, BosEleman };

struct HandleBox {
    double left = 0, top = 0;
    bool visible = true;
    bool border = false;       // single border (non-note element handles)
    bool transparent = false;  // no background
    std::optional<QRgb> background;
};

constexpr int kHandleSize = 8;
// The hidden template of each array (index 0): the left limit of element 1's handle.
constexpr double kTemplateLeft = 20;

struct HandleState {
    std::map<int, HandleBox> OrtaEtiketi, YayEtiketi, BoslukEtiketi;  // index element × 10 + kind
    bool HandleModeActive = false;
    bool MarkHandleDragging = false, CurveHandleDragging = false, GapHandleDragging = false;
    std::int16_t HandleIndex = 0, HandleKind = 0, HandleElement = 0, HandleStartElement = 0;
    std::optional<HandleArray> HandleLabel;
    float DragStartX = 0, DragStartY = 0;
    QImage SavedLineImage;

    std::map<int, HandleBox>& array(HandleArray a) {
        return a == HandleArray::OrtaEtiketi  ? OrtaEtiketi
               : a == HandleArray::YayEtiketi ? YayEtiketi
                                              : BoslukEtiketi;
    }
    HandleBox* box(HandleArray a, int index) {
        auto& m = array(a);
        auto it = m.find(index);
        return it == m.end() ? nullptr : &it->second;
    }
};

// What the handle operations need of the window: the line, the drawing primitives of
// the edit canvas (curvature step, single curve), the redraw with its leave-out
// argument and the undo snapshot.
struct HandleEnvironment {
    DrawingContext& ctx;
    std::function<void(std::int16_t)> redraw;  // elemyaz2
    std::function<void()> snapshot;            // YEDEKLE
    LineRecord& line() { return ctx.score.CurrentLine; }
    int canvasWidth() const { return ctx.Picture1.scaleWidth(); }
};

// Mn_Edit_Click: removes every handle (only while handles are loaded).
void Mn_Edit_Click(HandleState& s);
// Places the handles of a mode over the current line.
void placeHandles(HandleState& s, HandleMode mode, const LineRecord& line, int staffOriginY);

// Mouse events of a handle; positions are pixels inside the label.
void handleMouseDown(HandleState& s, HandleEnvironment& env, HandleArray a, int index, float x, float y);
void handleMouseMove(HandleState& s, HandleEnvironment& env, HandleArray a, int index, float x, float y);
void handleMouseUp(HandleState& s, HandleEnvironment& env, HandleArray a);

// An arrow key (the platform's virtual-key codes 37..40) for the handle pressed last:
// true when handled, false when it goes back to the keyboard editor.
bool nudgeHandle(HandleState& s, HandleEnvironment& env, int keyCode);

}  // namespace zelmor
