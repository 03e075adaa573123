#pragma once

// The layout handles' own state: the boxes shown over the edit canvas and the handle
// pressed last. It lives in EditorState, so the keys and the mouse read the same copy
// that the handle drags write.

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <map>
#include <optional>

namespace zelmor {

// The three label arrays.
enum class HandleArray { OrtaEtiketi, YayEtiketi, BoslukEtiketi };

struct HandleBox {
    double left = 0, top = 0;
    bool visible = true;
    bool border = false;       // single border (non-note element handles)
    bool transparent = false;  // no background
    std::optional<QRgb> background;
};

constexpr int kLayoutHandleSize = 8;
// The hidden template of each array (index 0): the left limit of element 1's handle.
constexpr double kTemplateLeft = 20;

struct HandleState {
    std::map<int, HandleBox> OrtaEtiketi, YayEtiketi, BoslukEtiketi;  // index element × 10 + kind
    bool HandleModeActive = false;
    // The mode whose handles are placed (a HandleMode), kept so they can be placed again
    // over the line as it comes back from an undo.
    int PlacedMode = 0;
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
    const std::map<int, HandleBox>& array(HandleArray a) const {
        return const_cast<HandleState*>(this)->array(a);
    }
    HandleBox* box(HandleArray a, int index) {
        auto& m = array(a);
        auto it = m.find(index);
        return it == m.end() ? nullptr : &it->second;
    }
};

}  // namespace zelmor
