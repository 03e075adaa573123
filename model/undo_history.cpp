#include "model/undo_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/debug_assert.h"
#include "model/packed_io.h"
#include "model/passage_levels.h"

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

}  // namespace

UndoHistory::~UndoHistory() {
    if (file_) std::fclose(file_);
}

Result<void> UndoHistory::open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    // An existing file is reused with its bytes and length; a missing one is created.
    const int fd = openOwnFile(path);
    if (fd >= 0) {
        file_ = ::fdopen(fd, "r+b");
        if (!file_) ::close(fd);
    }
    if (!file_) return Failure{"\"" + path + "\" oluşturulamadı: " + std::strerror(errno)};
    path_ = path;
    // An "a" at the 100,000th byte makes the file at least that long, which covers slots 1
    // to 8 only: slots 9 and 10 grow a fresh file on their first write, and reading either
    // before then fails.
    if (std::fseek(file_, 99999, SEEK_SET) != 0 || std::fputc('a', file_) == EOF || std::fflush(file_) != 0) {
        std::string why = std::strerror(errno);
        std::fclose(file_);
        file_ = nullptr;
        std::remove(path.c_str());
        return Failure{"\"" + path + "\" oluşturulamadı: " + why};
    }
    UndoSlot = 0;
    UndoCount = 0;
    RedoCount = 0;
    return {};
}

void UndoHistory::closeAndRemove() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    std::remove(path_.c_str());
}

void UndoHistory::lineChosen() {
    UndoSlot = 0;
    UndoCount = -1;
    RedoCount = 0;
}

void UndoHistory::writeSlot(int slot, const LineRecord& line) {
    const auto bytes = pack(line);
    std::fseek(file_, kSlotBytes * slot, SEEK_SET);
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

void UndoHistory::YEDEKLE(const LineRecord& line, PieceHost& host) {
    UndoSlot = UndoSlot + 1 > kSlots ? 1 : UndoSlot + 1;
    ZELMOR_ASSERT(UndoSlot >= 1 && UndoSlot <= kSlots);
    if (file_) {
        writeSlot(UndoSlot, line);
        std::fflush(file_);
    }
    if (UndoCount < 9) ++UndoCount;
    // A new edit after undos starts a new future: the undone states cannot come back
    // without the edit, so redo is cleared rather than stepped down.
    RedoCount = 0;
    host.setUndoButtons(UndoCount >= 1, RedoCount >= 1);
}

void UndoHistory::keepAsShown(const LineRecord& line) {
    if (!file_ || UndoSlot < 1 || UndoSlot > kSlots) return;
    writeSlot(UndoSlot, line);
    std::fflush(file_);
}

bool UndoHistory::readSlot(int slot, LineRecord& line) {
    std::vector<std::uint8_t> bytes(kLineBytes);
    return std::fseek(file_, kSlotBytes * slot, SEEK_SET) == 0 &&
           std::fread(bytes.data(), 1, bytes.size(), file_) == bytes.size() && unpack(bytes, line);
}

bool UndoHistory::SATIROKUGERİ(int slot, LineRecord& line, PieceHost& host) {
    if (!file_ || slot < 1 || slot > kSlots) return false;
    if (!readSlot(slot, line)) return false;
    host.setLineSliders(line);
    host.redrawCurrentLine();
    return true;
}

void UndoHistory::renumberPassageMarks(const PassageRenumbering& renumbering) {
    if (!file_ || !renumbering.changes()) return;
    for (int slot = 1; slot <= kSlots; ++slot) {
        LineRecord line;
        // A slot never written (past the file's first size) has nothing to follow.
        if (!readSlot(slot, line)) continue;
        renumbering.apply(line);
        writeSlot(slot, line);
    }
    std::fflush(file_);
}

void UndoHistory::Command26_Click(int index, int lineNumber, Score& score, PieceHost& host) {
    LineRecord& line = score.CurrentLine;
    if (index == 0) {
        if (UndoCount < 1) return;
        UndoSlot = UndoSlot == 1 ? kSlots : UndoSlot - 1;
        // Only a snapshot counts an undo step, and every snapshot leaves a slot of the ring.
        ZELMOR_ASSERT(UndoSlot >= 1 && UndoSlot <= kSlots);
        SATIROKUGERİ(UndoSlot, line, host);
        --UndoCount;
        ++RedoCount;
    } else {
        if (RedoCount < 1) return;
        UndoSlot = UndoSlot + 1 > kSlots ? 1 : UndoSlot + 1;
        ZELMOR_ASSERT(UndoSlot >= 1 && UndoSlot <= kSlots);
        SATIROKUGERİ(UndoSlot, line, host);
        ++UndoCount;
        --RedoCount;
    }
    // A passage the piece has placed elsewhere since the snapshot (a repair on another
    // line) keeps that place: the line brings back only marks no other line carries.
    PassageMarkSet taken = marksOnLines(score, lineNumber);
    for (int e = 1; e <= line.Count && e < kElementSlots; ++e)
        dropTakenMarks(line.PassageMarks[static_cast<std::size_t>(e)], taken);
    host.setUndoButtons(UndoCount >= 1, RedoCount >= 1);
    host.focusEditCanvas();
}

}  // namespace zelmor
