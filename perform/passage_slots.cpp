#include "perform/passage_slots.h"

#include "perform/plan_state.h"

namespace zelmor {

PassageSlot passageSlot(const PieceHeader& h, int p) {
    const auto i = static_cast<std::size_t>(p - 1);
    return {h.Passages[i], h.PassageGenus[i]};
}

void setPassageSlot(PieceHeader& h, int p, const PassageSlot& slot) {
    const auto i = static_cast<std::size_t>(p - 1);
    h.Passages[i] = slot.record;
    h.PassageGenus[i] = slot.cesni;
}

PassageSlot blankPassageSlot() { return {blankPassage(), GenusChoice{}}; }

void swapPassageSlots(PieceHeader& h, int a, int b) {
    const PassageSlot first = passageSlot(h, a);
    setPassageSlot(h, a, passageSlot(h, b));
    setPassageSlot(h, b, first);
}

void removePassageSlot(PieceHeader& h, int p, int count) {
    for (int k = p; k < count; ++k) setPassageSlot(h, k, passageSlot(h, k + 1));
    setPassageSlot(h, count, blankPassageSlot());
}

}  // namespace zelmor
