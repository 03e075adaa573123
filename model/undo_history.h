#pragma once

// Ten-step history of the edited line in the working file "temp.001": slot s (1..10)
// holds one packed line at byte 11,000 × s. The counters live only in memory.
//
// A step whose slot cannot be written (a full disk) is still a step, but no undo or redo
// brings back a slot this run did not write whole: "GERİ AL" and "YİNELE" are disabled
// where the next step is such a slot. What the file held before this run, or a slot a
// failed write left half written, would otherwise come back as the line (an empty staff,
// say). The state shown when its write failed is kept in memory and written before
// anything else once the file takes writes again, so that the first edit after the disk
// has room again can be undone. The elements' identities, which no file holds, are kept
// beside each slot in memory.

#include <array>
#include <optional>
#include <string>

#include "base/result.h"
#include "model/passage_levels.h"
#include "model/records.h"
#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

class UndoHistory {
  public:
    static constexpr long kSlotBytes = 11000;
    static constexpr int kSlots = 10;

    // Failed writes and refused steps are told through `dialogs`.
    explicit UndoHistory(Dialogs& dialogs) : dialogs_(dialogs) {}
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    ~UndoHistory();

    // Opens the file, creating it when missing and keeping an existing one's bytes, and
    // writes "a" at its 100,000th byte; the reason when it cannot be opened. A link at the
    // name is removed and a new file made in its place: the file it names stays as it is.
    Result<void> open(const std::string& path);
    // Closes and deletes the file.
    void closeAndRemove();
    bool isOpen() const { return fd_ >= 0; }

    // A freshly chosen line: its first snapshot will count no undo step.
    void lineChosen();
    void YEDEKLE(const LineRecord& line);
    // The line shown changed without a step of its own (a store worked out its pitches and
    // durations, a write mended its passage marks): the slot of the state shown holds it
    // now, so that undoing the next change brings back the line as it was shown.
    void keepAsShown(const LineRecord& line);
    // False, with `line` untouched, for a slot this run has not written whole or one that
    // cannot be read back.
    bool SATIROKUGERİ(int slot, LineRecord& line);
    // Undo (index 0) or redo (1) of the edited line, CurrentLine, which belongs to line
    // `lineNumber` of the piece. Nothing happens where it cannot bring its step back; a
    // slot that was written but cannot be read is told once and closed as unwritten. True
    // when the line came back.
    bool Command26_Click(int index, int lineNumber, Score& score);
    // Whether an undo, or a redo, can bring back its step now: there is one and the file
    // holds it whole. The window enables "GERİ AL" and "YİNELE" by these.
    bool canUndo() const;
    bool canRedo() const;

    // Passages were deleted and renumbered: the snapshots' marks follow, so an undo does
    // not bring an old number back onto other notes.
    void renumberPassageMarks(const PassageRenumbering& renumbering);

    int UndoSlot = 0;
    int UndoCount = 0;
    int RedoCount = 0;

  private:
    // Slot `slot` of the open file, a packed line. A write notes whether the slot now holds
    // it, and the first failure of a run of them is told with the system's reason. The
    // state shown that cannot be written is kept until it can.
    void writeSlot(int slot, const LineRecord& line);
    // The write alone: whether the slot now holds the line whole, errno saying why not.
    bool putSlot(int slot, const LineRecord& line);
    bool readSlot(int slot, LineRecord& line);
    // Writes the state kept since its write failed, if the file takes it now.
    void writeKeptState();

    Dialogs& dialogs_;
    int fd_ = -1;
    std::string path_;
    // Slot s holds, whole, what this run last wrote into it.
    std::array<bool, kSlots + 1> written_{};
    // The last write failed and was told: the next failures are not, until one succeeds.
    bool failing_ = false;
    // Who the elements of each slot's line are: the file keeps what a line holds, not its
    // elements' identities, which an undo brings back with the line.
    std::array<ElementIdentities, kSlots + 1> identities_{};
    // The state shown when the write of its slot failed.
    struct KeptState {
        int slot;
        LineRecord line;
    };
    std::optional<KeptState> kept_;
};

}  // namespace zelmor
