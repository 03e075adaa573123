#pragma once

#include <array>

#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

// Recomputes the 24 bracket levels beside every element from the passage table: each
// passage start and end takes the lowest free level at its element. Slots after a
// line's Count stay blank.
void AssignPassageLevels(Score& score, Dialogs& dialogs);

// Passage marks by value (p for the start of passage p, 128 + p for its end): the ones
// that the elements of the piece's lines carry, line `skip` left out (the stored row of
// the line being edited, which that line stands for).
using PassageMarkSet = std::array<bool, 256>;
PassageMarkSet marksOnLines(const Score& score, int skip);

// Adds the marks on the elements of `line`.
void addMarksOf(const LineRecord& line, PassageMarkSet& taken);

// A passage starts and ends in one place: marks that come back into an edited line (an
// undo, moved notes pasted) and are already in `taken` are dropped from `levels`; those
// kept are added to `taken`.
void dropTakenMarks(PassageMarkLevels& levels, PassageMarkSet& taken);

// Head key-signature rewrites of every line with elements (kept for completeness;
// nothing in the program offers them).
void DonanımGir(Score& score);
void DonanımSil(Score& score);
void DonanımTakas(Score& score);

}  // namespace zelmor
