#include "model/undo_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/debug_assert.h"
#include "model/file_io.h"
#include "model/packed_io.h"
#include "model/passage_levels.h"
#include "platform/bounded_read.h"
#include "platform/system_reason.h"

namespace zelmor {
namespace {

// The working file, never written through a link. A link at its name (symbolic, or a
// second name of another file) is removed and the file made anew: nothing of the old
// file is read back, since the history starts empty, and the program cannot start
// without it, so replacing a link loses nothing where refusing would end the program.
// O_EXCL makes sure the new file is the one this call created.
int openOwnFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int why = errno;
            ::close(fd);
            errno = why;
            return -1;
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            errno = EINVAL;
            return -1;
        }
        if (st.st_nlink <= 1) return fd;
        ::close(fd);
    } else if (errno != ELOOP) {
        return -1;
    }
    if (::unlink(path.c_str()) != 0) return -1;
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// The texts the user reads: a write that failed, and a step that cannot come back.
constexpr const char* kStepNotWritten =
    "Geri alma dosyasına yazılamadı; yazılamayan adımlara geri dönülemez.";
constexpr const char* kStepUnreadable = "Bu adım geri alma dosyasından okunamadı; satır olduğu gibi kaldı.";

int slotBefore(int slot) { return slot == 1 ? UndoHistory::kSlots : slot - 1; }
int slotAfter(int slot) { return slot == UndoHistory::kSlots ? 1 : slot + 1; }

}  // namespace

UndoHistory::~UndoHistory() {
    if (fd_ >= 0) ::close(fd_);
}

Result<void> UndoHistory::open(const std::string& path) {
    if (fd_ >= 0) ::close(fd_);
    // An existing file is reused with its bytes and length; a missing one is created.
    fd_ = openOwnFile(path);
    if (fd_ < 0) return Failure{withSystemReason("\"" + path + "\" oluşturulamadı", errno)};
    path_ = path;
    // An "a" at the 100,000th byte makes the file at least that long, which covers slots 1
    // to 8 only: slots 9 and 10 grow a fresh file on their first write.
    const char a = 'a';
    if (!writeAllAt(fd_, &a, 1, 99999)) {
        const int why = errno;
        ::close(fd_);
        fd_ = -1;
        std::remove(path.c_str());
        return Failure{withSystemReason("\"" + path + "\" oluşturulamadı", why)};
    }
    UndoSlot = 0;
    UndoCount = 0;
    RedoCount = 0;
    // Whatever the file held before this run is nobody's step.
    written_.fill(false);
    failing_ = false;
    kept_.reset();
    return {};
}

void UndoHistory::closeAndRemove() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    written_.fill(false);
    kept_.reset();
    std::remove(path_.c_str());
}

void UndoHistory::lineChosen() {
    UndoSlot = 0;
    UndoCount = -1;
    RedoCount = 0;
    // A state of the line shown before belongs to no step of the new history.
    kept_.reset();
}

bool UndoHistory::putSlot(int slot, const LineRecord& line) {
    const auto bytes = pack(line);
    const bool whole =
        writeAllAt(fd_, bytes.data(), bytes.size(), static_cast<std::uint64_t>(kSlotBytes * slot));
    written_[static_cast<std::size_t>(slot)] = whole;
    identities_[static_cast<std::size_t>(slot)] = line.Identities;
    if (whole) failing_ = false;
    return whole;
}

void UndoHistory::writeSlot(int slot, const LineRecord& line) {
    // What the slot receives now is newer than a state kept for it.
    if (kept_ && kept_->slot == slot) kept_.reset();
    if (putSlot(slot, line)) return;
    const int why = errno;
    // Only the state shown is kept: once it is written, the next edit can be undone back
    // to it. The states between the last one written and it are lost.
    if (slot == UndoSlot) kept_ = KeptState{slot, line};
    // Told once for a run of failures: a full disk fails every key until space is made.
    if (failing_) return;
    failing_ = true;
    dialogs_.message(
        std::string(kStepNotWritten) + "\n\n" + withSystemReason("\"" + path_ + "\" yazılamadı", why),
        MsgButtons::Ok, MsgIcon::Exclamation);
}

void UndoHistory::writeKeptState() {
    // Its failure was told: trying again is silent, whatever else the disk takes.
    if (kept_ && fd_ >= 0 && putSlot(kept_->slot, kept_->line)) kept_.reset();
}

bool UndoHistory::canUndo() const {
    return UndoCount >= 1 && UndoSlot >= 1 && written_[static_cast<std::size_t>(slotBefore(UndoSlot))];
}

bool UndoHistory::canRedo() const {
    return RedoCount >= 1 && UndoSlot >= 1 && written_[static_cast<std::size_t>(slotAfter(UndoSlot))];
}

void UndoHistory::YEDEKLE(const LineRecord& line) {
    // The state before this one goes in first, if its write failed and the disk has room
    // now: undoing this edit comes back to it.
    writeKeptState();
    UndoSlot = UndoSlot + 1 > kSlots ? 1 : UndoSlot + 1;
    ZELMOR_ASSERT(UndoSlot >= 1 && UndoSlot <= kSlots);
    if (fd_ >= 0)
        writeSlot(UndoSlot, line);
    else
        written_[static_cast<std::size_t>(UndoSlot)] = false;
    if (UndoCount < 9) ++UndoCount;
    // A new edit after undos starts a new future: the undone states cannot come back
    // without the edit, so redo is cleared rather than stepped down.
    RedoCount = 0;
}

void UndoHistory::keepAsShown(const LineRecord& line) {
    if (fd_ < 0 || UndoSlot < 1 || UndoSlot > kSlots) return;
    writeSlot(UndoSlot, line);
}

bool UndoHistory::readSlot(int slot, LineRecord& line) {
    if (!written_[static_cast<std::size_t>(slot)]) return false;
    std::vector<std::uint8_t> bytes(kLineBytes);
    if (!readExactly(fd_, static_cast<std::uint64_t>(kSlotBytes) * static_cast<std::uint64_t>(slot),
                     bytes.data(), bytes.size()))
        return false;
    LineRecord read;
    if (!unpack(bytes, read)) return false;
    read.Identities = identities_[static_cast<std::size_t>(slot)];
    line = read;
    return true;
}

bool UndoHistory::SATIROKUGERİ(int slot, LineRecord& line) {
    if (fd_ < 0 || slot < 1 || slot > kSlots) return false;
    return readSlot(slot, line);
}

void UndoHistory::renumberPassageMarks(const PassageRenumbering& renumbering) {
    if (fd_ < 0 || !renumbering.changes()) return;
    if (kept_) renumbering.apply(kept_->line);
    for (int slot = 1; slot <= kSlots; ++slot) {
        LineRecord line;
        // A slot this run has not written has nothing to follow.
        if (!readSlot(slot, line)) continue;
        renumbering.apply(line);
        writeSlot(slot, line);
    }
}

bool UndoHistory::Command26_Click(int index, int lineNumber, Score& score) {
    LineRecord& line = score.CurrentLine;
    // The disk may have room again: a redo can then come back to the state kept.
    writeKeptState();
    // The buttons are disabled where no step can be brought back.
    if (!(index == 0 ? canUndo() : canRedo())) return false;
    const int slot = index == 0 ? slotBefore(UndoSlot) : slotAfter(UndoSlot);
    if (!SATIROKUGERİ(slot, line)) {
        // Written whole but not read back: told this once, and no step comes back to it.
        written_[static_cast<std::size_t>(slot)] = false;
        dialogs_.message(kStepUnreadable, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    UndoSlot = slot;
    UndoCount += index == 0 ? -1 : 1;
    RedoCount += index == 0 ? 1 : -1;
    // A passage the piece has placed elsewhere since the snapshot (a repair on another
    // line) keeps that place: the line brings back only marks no other line carries.
    PassageMarkSet taken = marksOnLines(score, lineNumber);
    for (int e = 1; e <= line.Count && e < kElementSlots; ++e)
        dropTakenMarks(line.PassageMarks[static_cast<std::size_t>(e)], taken);
    return true;
}

}  // namespace zelmor
