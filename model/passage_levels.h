#pragma once

#include <array>

#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

// Recomputes the 24 bracket levels beside every element from the passage table: each
// passage start and end takes the lowest free level at its element. Slots after a
// line's Count stay blank. The passages' own elements are then taken from the marks
// (takeOwnElements).
void AssignPassageLevels(Score& score, Dialogs& dialogs);

// A passage's own elements (Score::PassageElements) are those between its marks as the
// user last saw them put or brought back: whenever the marks are written from the table
// (a write, the plan view left, an open) and whenever the edited line comes back to a
// state of its own (an undo, a redo, its edits dropped). This takes them then, from the
// marks alone, in the piece as the user has it: the rows, with row `shownLine` as `shown`
// holds it when one is given. A passage whose start and end marks do not both stand, the
// start first, keeps the elements it held. No other copy of them is kept (the undo history
// keeps none): what a passage holds follows the marks the user sees.
void takeOwnElements(Score& score, const LineRecord* shown = nullptr, int shownLine = 0);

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

// What each passage number becomes when the passage table is rearranged: a new number,
// or none for a passage that is gone. The steps are recorded in the order they happen,
// each in the numbering the one before left. Marks kept outside the piece's lines (the
// undo history, moved notes waiting to be pasted, the edited line) follow it, so they
// bring no passage back onto other notes under an old number.
class PassageRenumbering {
  public:
    // Every passage keeps its number.
    PassageRenumbering();
    // Passage p is gone; every later one moves down a number.
    void passageDeleted(int p);
    // Passages a and b change places.
    void passagesSwapped(int a, int b);
    // Every passage is gone.
    void allDeleted();
    // The number passage p has now (p as numbered before the first step); 0 when it is gone.
    int numberOf(int p) const;
    bool changes() const;
    void apply(PassageMarkLevels& levels) const;
    void apply(LineRecord& line) const;

  private:
    static constexpr int kNumbers = std::tuple_size_v<decltype(PieceHeader::Passages)>;
    std::array<std::uint8_t, kNumbers + 1> now_{};  // now_[p]: the number of passage p now
};

}  // namespace zelmor
