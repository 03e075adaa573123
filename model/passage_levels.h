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

// What each passage mark becomes when passages are deleted and the later ones move down
// a number. Marks kept outside the piece's lines (the undo history, moved notes waiting
// to be pasted) follow it, so they do not bring a passage's old number back.
class PassageRenumbering {
  public:
    PassageRenumbering();
    // Passage p is gone; every later one moves down a number.
    void passageDeleted(int p);
    bool changes() const { return changes_; }
    void apply(PassageMarkLevels& levels) const;
    void apply(LineRecord& line) const;

  private:
    std::array<std::uint8_t, 256> mark_{};  // the new value of mark v; 0 when it is gone
    bool changes_ = false;
};

// Head key-signature rewrites of every line with elements (kept for completeness;
// nothing in the program offers them).
void DonanımGir(Score& score);
void DonanımSil(Score& score);
void DonanımTakas(Score& score);

}  // namespace zelmor
