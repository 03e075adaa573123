#pragma once

// The passage table's slots. A passage is its record in the header's passage table, every
// setting the header keeps for it by slot number elsewhere (its çeşni choice) and the
// elements it holds as its own (Score::PassageElements). The commands that delete, move,
// copy, clear and make passages, and the repairs, move slots only through these, so
// whatever a passage is set to goes where the passage goes, and a passage that goes takes
// its settings with it.

#include <vector>

#include "model/score.h"

namespace zelmor {

// All that is kept of one passage.
struct PassageSlot {
    PassageRecord record;
    GenusChoice cesni;
    std::vector<ElementIdentity> elements;
    bool operator==(const PassageSlot&) const = default;
};

// Passage p (1..99) as the piece holds it, and put back.
PassageSlot passageSlot(const Score& score, int p);
void setPassageSlot(Score& score, int p, const PassageSlot& slot);

// A slot with no passage in it: a blank name, no range, no settings, no çeşni, no elements.
PassageSlot blankPassageSlot();

// Passages a and b change places.
void swapPassageSlots(Score& score, int a, int b);

// Passage p is gone: each later passage of the `count` in use moves one slot down and
// the last slot is left blank.
void removePassageSlot(Score& score, int p, int count);

}  // namespace zelmor
