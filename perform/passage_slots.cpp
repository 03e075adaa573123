/*
 * Moves a passage's record, çeşni choice and element list together, each read and written at index
 * p − 1 of three parallel tables; swap and removal are built from these reads and writes. p is not
 * checked against the table size.
 */
#include "perform/passage_slots.h"

#include "perform/plan_state.h"

namespace zelmor {

PassageSlot passageSlot(const Score& score, int p) {
    const auto i = static_cast<std::size_t>(p - 1);
    return {score.Header.Passages[i], score.Header.PassageGenus[i], score.PassageElements[i]};
}

void setPassageSlot(Score& score, int p, const PassageSlot& slot) {
    const auto i = static_cast<std::size_t>(p - 1);
    score.Header.Passages[i] = slot.record;
    score.Header.PassageGenus[i] = slot.cesni;
    score.PassageElements[i] = slot.elements;
}

PassageSlot blankPassageSlot() { return {blankPassage(), GenusChoice{}, {}}; }

void swapPassageSlots(Score& score, int a, int b) {
    const PassageSlot first = passageSlot(score, a);
    setPassageSlot(score, a, passageSlot(score, b));
    setPassageSlot(score, b, first);
}

void removePassageSlot(Score& score, int p, int count) {
    // Example: p = 2, count = 5: passages 3..5 move to 2..4 and slot 5 is blanked; p equal to
    // count only blanks.
    for (int k = p; k < count; ++k) setPassageSlot(score, k, passageSlot(score, k + 1));
    setPassageSlot(score, count, blankPassageSlot());
}

}  // namespace zelmor
