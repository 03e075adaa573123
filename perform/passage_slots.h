#pragma once

// The passage table's slots. A passage is its record in the header's passage table and
// every setting the header keeps for it by slot number elsewhere (its çeşni choice). The
// commands that delete, move, copy, clear and make passages, and the repairs, move slots
// only through these, so whatever a passage is set to goes where the passage goes, and a
// passage that goes takes its settings with it.

#include "model/records.h"

namespace zelmor {

// All the header keeps of one passage.
struct PassageSlot {
    PassageRecord record;
    GenusChoice cesni;
    bool operator==(const PassageSlot&) const = default;
};

// Passage p (1..99) as the header holds it, and put back.
PassageSlot passageSlot(const PieceHeader& h, int p);
void setPassageSlot(PieceHeader& h, int p, const PassageSlot& slot);

// A slot with no passage in it: a blank name, no range, no settings, no çeşni.
PassageSlot blankPassageSlot();

// Passages a and b change places.
void swapPassageSlots(PieceHeader& h, int a, int b);

// Passage p is gone: each later passage of the `count` in use moves one slot down and
// the last slot is left blank.
void removePassageSlot(PieceHeader& h, int p, int count);

}  // namespace zelmor
