#pragma once

// Ten-step history of the edited line in the working file "temp.001": slot s (1..10)
// holds one packed line at byte 11,000 × s. The counters live only in memory.

#include <cstdio>
#include <string>

#include "base/result.h"
#include "model/passage_levels.h"
#include "model/piece_host.h"
#include "model/records.h"
#include "model/score.h"

namespace zelmor {

class UndoHistory {
  public:
    static constexpr long kSlotBytes = 11000;
    static constexpr int kSlots = 10;

    UndoHistory() = default;
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    ~UndoHistory();

    // Opens the file, creating it when missing and keeping an existing one's bytes, and
    // writes "a" at its 100,000th byte; the reason when it cannot be opened. A link at the
    // name is removed and a new file made in its place: the file it names stays as it is.
    Result<void> open(const std::string& path);
    // Closes and deletes the file.
    void closeAndRemove();
    bool isOpen() const { return file_ != nullptr; }

    // A freshly chosen line: its first snapshot will count no undo step.
    void lineChosen();
    void YEDEKLE(const LineRecord& line, PieceHost& host);
    // The line shown changed without a step of its own (a store worked out its pitches and
    // durations, a write mended its passage marks): the slot of the state shown holds it
    // now, so that undoing the next change brings back the line as it was shown.
    void keepAsShown(const LineRecord& line);
    bool SATIROKUGERİ(int slot, LineRecord& line, PieceHost& host);
    // Undo (index 0) or redo (1) of the edited line, CurrentLine, which belongs to line
    // `lineNumber` of the piece.
    void Command26_Click(int index, int lineNumber, Score& score, PieceHost& host);

    // Passages were deleted and renumbered: the snapshots' marks follow, so an undo does
    // not bring an old number back onto other notes.
    void renumberPassageMarks(const PassageRenumbering& renumbering);

    int UndoSlot = 0;
    int UndoCount = 0;
    int RedoCount = 0;

  private:
    // Slot `slot` of the open file, a packed line; reading fails on a slot never written.
    void writeSlot(int slot, const LineRecord& line);
    bool readSlot(int slot, LineRecord& line);

    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace zelmor
