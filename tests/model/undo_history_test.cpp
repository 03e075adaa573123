#include "model/undo_history.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "model/file_io.h"
#include "model/piece_file.h"
#include "tests/support/scripted_dialogs.h"

using namespace zelmor;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(readFileAtMost(path, 1 << 20, bytes).ok()) << path;
    return bytes;
}

struct Ring {
    QTemporaryDir dir;
    std::string path = (fs::path(dir.path().toStdString()) / "temp.001").string();
    ScriptedDialogs dialogs;
    UndoHistory history{dialogs};
    Score score;
    LineRecord& line = score.CurrentLine;
    // The line the edited line belongs to.
    int lineNumber = 1;

    Ring() {
        EXPECT_TRUE(history.open(path).ok());
        history.lineChosen();
    }
    // An edit: the line's first element records which edit it is.
    void edit(int n) {
        line.Count = 1;
        line.Elements[1].X = static_cast<std::int16_t>(n);
        history.YEDEKLE(line);
    }
    int shown() const { return line.Elements[1].X; }
    void undo() { history.Command26_Click(0, lineNumber, score); }
    void redo() { history.Command26_Click(1, lineNumber, score); }
};

// The disk under the undo file, failing its writes as `failure` says.
enum class DiskFailure { None, Full, Broken, FullHalfway, TakesNothing, TooLarge };
DiskFailure diskFailure = DiskFailure::None;
ssize_t diskWrite(int fd, const void* data, std::size_t size, off_t offset) {
    switch (diskFailure) {
        case DiskFailure::None:
            break;
        case DiskFailure::Full:
            errno = ENOSPC;
            return -1;
        case DiskFailure::Broken:
            errno = EIO;
            return -1;
        case DiskFailure::FullHalfway:  // half of it goes in, then the disk is full
            diskFailure = DiskFailure::Full;
            return ::pwrite(fd, data, size / 2, offset);
        case DiskFailure::TakesNothing:
            return 0;
        case DiskFailure::TooLarge:
            errno = EFBIG;
            return -1;
    }
    return ::pwrite(fd, data, size, offset);
}

// While it lives, every write of the undo file fails as `failure` says.
struct FailingDisk {
    explicit FailingDisk(DiskFailure failure) { diskFailure = failure; }
    ~FailingDisk() { diskFailure = DiskFailure::None; }
    WriteCallOverride seam{diskWrite};
};

const std::string kNotWritten = "Geri alma dosyasına yazılamadı; yazılamayan adımlara geri dönülemez.";

}  // namespace

TEST(UndoHistory, FileHasTenSlotsAtTheirOffsets) {
    Ring r;
    EXPECT_EQ(fs::file_size(r.path), 100000u);
    r.line.StartX = 123;
    r.line.Verses[3].assign("son");
    for (int n = 1; n <= 11; ++n) r.edit(n);  // the eleventh goes round to slot 1
    const auto bytes = readAll(r.path);
    ASSERT_EQ(bytes.size(), 110000u + 10644u);  // slot 10 reaches past the pre-sized end
    // LineRecord: SyllableOffset, then element 0 at 2, element 1 at 138 with X at +15.
    for (int slot = 1; slot <= 10; ++slot) {
        const std::size_t at = 11000u * slot;
        const int x = bytes[at + 2 + 136 + 15] | (bytes[at + 2 + 136 + 16] << 8);
        EXPECT_EQ(x, slot == 1 ? 11 : slot) << slot;
        EXPECT_EQ(bytes[at + 2 + 62 * 136 + 62 * 24], 1) << "Count of slot " << slot;
    }
    EXPECT_EQ(std::string(bytes.begin() + 11000 + 10644 - 100 - 3 * 103,
                          bytes.begin() + 11000 + 10644 - 100 - 3 * 103 + 3),
              "son");
    EXPECT_EQ(r.history.UndoSlot, 1);
    EXPECT_EQ(r.history.UndoCount, 9);
    r.history.closeAndRemove();
    EXPECT_FALSE(fs::exists(r.path));
}

TEST(UndoHistory, CountersAndButtons) {
    Ring r;
    r.edit(1);  // the freshly chosen line: no undo step yet
    EXPECT_EQ(r.history.UndoSlot, 1);
    EXPECT_EQ(r.history.UndoCount, 0);
    EXPECT_FALSE(r.history.canUndo());
    EXPECT_FALSE(r.history.canRedo());

    for (int n = 2; n <= 10; ++n) r.edit(n);
    EXPECT_EQ(r.history.UndoCount, 9);
    EXPECT_TRUE(r.history.canUndo());
    for (int i = 0; i < 9; ++i) r.undo();
    EXPECT_EQ(r.shown(), 1) << "the oldest state survives nine undos";
    EXPECT_FALSE(r.history.canUndo());
    EXPECT_TRUE(r.history.canRedo());
    r.undo();  // nothing more to undo
    EXPECT_EQ(r.shown(), 1);
    EXPECT_EQ(r.history.UndoCount, 0);
    for (int i = 0; i < 9; ++i) r.redo();
    EXPECT_EQ(r.shown(), 10);
    EXPECT_FALSE(r.history.canRedo());
}

TEST(UndoHistory, RingWrapsBothWays) {
    Ring r;
    for (int n = 1; n <= 10; ++n) r.edit(n);
    r.edit(11);  // slot 1
    ASSERT_EQ(r.history.UndoSlot, 1);
    r.undo();
    EXPECT_EQ(r.history.UndoSlot, 10);
    EXPECT_EQ(r.shown(), 10);
    r.redo();
    EXPECT_EQ(r.history.UndoSlot, 1);
    EXPECT_EQ(r.shown(), 11);
}

TEST(UndoHistory, AnEditAfterUndoClearsRedo) {
    Ring r;
    for (int n = 1; n <= 4; ++n) r.edit(n);
    r.undo();
    r.undo();
    EXPECT_EQ(r.history.RedoCount, 2);
    r.edit(5);
    EXPECT_EQ(r.history.RedoCount, 0);
    EXPECT_FALSE(r.history.canRedo());
    r.redo();  // no future to return to
    EXPECT_EQ(r.shown(), 5);
    r.undo();
    EXPECT_EQ(r.shown(), 2);
}

// An undo brings a line back with the passage marks it had, except those of a passage
// that now lies on another line (repaired there after the snapshot): a passage starts and
// ends in one place. The stored row of the edited line itself does not count.
TEST(UndoHistory, AnUndoBringsBackOnlyPassageMarksNoOtherLineCarries) {
    Ring r;
    r.score.LineTable.assign(kLineCapacity + 1, LineRecord{});
    r.lineNumber = 2;  // line 2 is edited
    r.line.Count = 2;
    r.line.PassageMarks[1][0] = 1;    // passage 1 starts here
    r.line.PassageMarks[2][0] = 130;  // passage 2 ends here
    r.history.YEDEKLE(r.line);
    r.score.line(2) = r.line;  // stored, as the line chooser's row
    r.line.PassageMarks = {};
    r.line.Elements[1].Kind = 9;
    r.history.YEDEKLE(r.line);
    LineRecord& other = r.score.line(5);
    other.Count = 1;
    other.PassageMarks[1][0] = 130;  // passage 2 was repaired onto line 5
    r.undo();
    EXPECT_EQ(r.line.PassageMarks[1][0], 1);
    EXPECT_EQ(r.line.PassageMarks[2], PassageMarkLevels{});
}

// The file keeps what a line holds, not who its elements are: an undo and a redo bring
// each state back with its elements' identities, also after the slots were rewritten for a
// renumbering of the passages, so a passage finds its own notes in a line brought back.
TEST(UndoHistory, EachStepComesBackWithItsElementsIdentities) {
    Ring r;
    r.line.Count = 3;
    r.line.Identities.of[1] = 11;
    r.line.Identities.of[2] = 12;
    r.line.Identities.of[3] = 13;
    r.line.PassageMarks[1][0] = 1;
    r.history.YEDEKLE(r.line);
    // The second note deleted: the third moves into its place.
    r.line.Count = 2;
    r.line.Elements[2].X = 5;
    r.line.Identities.of[2] = 13;
    r.line.Identities.of[3] = 0;
    r.history.YEDEKLE(r.line);
    const auto ids = [&] {
        return std::vector<ElementIdentity>(r.line.Identities.of.begin() + 1,
                                            r.line.Identities.of.begin() + 4);
    };
    r.undo();
    EXPECT_EQ(ids(), (std::vector<ElementIdentity>{11, 12, 13}));
    PassageRenumbering renumbering;
    renumbering.passageDeleted(1);
    r.history.renumberPassageMarks(renumbering);
    r.redo();
    EXPECT_EQ(ids(), (std::vector<ElementIdentity>{11, 13, 0}));
    r.undo();
    EXPECT_EQ(ids(), (std::vector<ElementIdentity>{11, 12, 13}));
    EXPECT_EQ(r.line.PassageMarks[1][0], 0) << "the renumbering reached the slot";
}

// A store whose repair deleted a passage renumbers the later ones in the piece; the
// snapshots follow, so an undo brings back neither the deleted passage nor an old number.
TEST(UndoHistory, SnapshotsFollowTheRenumberingOfThePassages) {
    Ring r;
    r.line.Count = 4;
    const std::uint8_t marks[] = {1, 130, 3, 131};  // start 1, end 2, start 3, end 3
    for (int e = 1; e <= 4; ++e) r.line.PassageMarks[static_cast<std::size_t>(e)][0] = marks[e - 1];
    r.history.YEDEKLE(r.line);
    r.line.PassageMarks = {};
    r.history.YEDEKLE(r.line);
    PassageRenumbering renumbering;
    EXPECT_FALSE(renumbering.changes());
    renumbering.passageDeleted(2);
    renumbering.passageDeleted(1);  // the first, counted after the second went
    r.history.renumberPassageMarks(renumbering);
    r.undo();
    std::vector<int> back;
    for (int e = 1; e <= 4; ++e) back.push_back(r.line.PassageMarks[static_cast<std::size_t>(e)][0]);
    EXPECT_EQ(back, (std::vector<int>{0, 0, 1, 129}));
}

TEST(UndoHistory, RestoreSetsTheSlidersFromTheLine) {
    Ring r;
    r.line.StartX = 55;
    r.edit(1);
    r.line.StartX = 70;
    r.edit(2);
    r.undo();
    EXPECT_EQ(r.line.StartX, 55);
}

TEST(UndoHistory, UncreatableFileIsReported) {
    ScriptedDialogs dialogs;
    UndoHistory h{dialogs};
    const auto opened = h.open("/nonexistent-folder/temp.001");
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find("temp.001"), std::string::npos);
    EXPECT_FALSE(h.isOpen());
}

TEST(UndoHistory, AnExistingFileKeepsItsBytesAndLengthAndGetsAnAAtItsHundredThousandthByte) {
    struct Case {
        const char* name;
        std::size_t size;  // of the file left from an earlier run; 0: none
        std::size_t expectedSize;
    };
    const Case cases[] = {
        {"no file", 0, 100000},
        {"shorter", 10, 100000},
        {"longer", 150000, 150000},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const std::string path = (fs::path(dir.path().toStdString()) / "temp.001").string();
        std::vector<std::uint8_t> old(c.size);
        for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>('0' + i % 7);
        if (c.size > 0) {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(old.data(), 1, old.size(), f);
            std::fclose(f);
        }
        ScriptedDialogs dialogs;
        UndoHistory h{dialogs};
        ASSERT_TRUE(h.open(path).ok()) << c.name;
        const auto bytes = readAll(path);
        ASSERT_EQ(bytes.size(), c.expectedSize) << c.name;
        EXPECT_EQ(bytes[99999], 'a') << c.name;
        for (std::size_t i = 0; i < old.size(); ++i)
            if (i != 99999 && bytes[i] != old[i]) {
                ADD_FAILURE() << c.name << ": byte " << i << " changed";
                break;
            }
        if (old.size() < 99999) {  // the gap up to the "a" reads as zeros
            EXPECT_EQ(std::count(bytes.begin() + static_cast<long>(old.size()), bytes.begin() + 99999, 0),
                      static_cast<long>(99999 - old.size()))
                << c.name;
        }
    }
}

TEST(UndoHistory, ALinkAtTheFilesNameIsReplacedAndWhatItNamesStaysAsItWas) {
    struct Case {
        const char* name;
        bool symbolic;
        bool targetExists;
    };
    for (const Case c : {Case{"symbolic link", true, true}, Case{"dangling symbolic link", true, false},
                         Case{"second name of a file", false, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        const fs::path target = folder / "baska.dat";
        const fs::path work = folder / "temp.001";
        if (c.targetExists) {
            std::FILE* f = std::fopen(target.c_str(), "wb");
            std::fputs("dokunma", f);
            std::fclose(f);
        }
        if (c.symbolic)
            fs::create_symlink(target, work);
        else
            fs::create_hard_link(target, work);

        ScriptedDialogs dialogs;
        UndoHistory history{dialogs};
        ASSERT_TRUE(history.open(work.string()).ok());
        LineRecord line;
        line.Count = 1;
        history.lineChosen();
        history.YEDEKLE(line);

        if (c.targetExists) {
            EXPECT_EQ(readAll(target.string()),
                      (std::vector<std::uint8_t>{'d', 'o', 'k', 'u', 'n', 'm', 'a'}));
        } else {
            EXPECT_FALSE(fs::exists(target));
        }
        EXPECT_FALSE(fs::is_symlink(work));
        EXPECT_EQ(fs::hard_link_count(work), 1u);
        EXPECT_EQ(fs::file_size(work), 100000u);
        // The snapshot went into the new file and reads back.
        LineRecord back;
        EXPECT_TRUE(history.SATIROKUGERİ(1, back));
        EXPECT_EQ(back.Count, 1);
    }
}

// A step whose slot cannot be written is told once for the whole run of failures, with
// the system's reason in Turkish where the user can act on it, and again when a later run
// of failures starts.
TEST(UndoHistory, AStepThatCannotBeWrittenIsToldOnceWithTheSystemsReason) {
    struct Case {
        const char* name;
        DiskFailure failure;
        const char* reason;  // after the file's name; empty: left out
    };
    for (const Case& c :
         {Case{"full disk", DiskFailure::Full, ": diskte yer kalmadı"},
          Case{"input/output error", DiskFailure::Broken, ": disk okunurken ya da yazılırken hata oldu"},
          Case{"written in part, then full", DiskFailure::FullHalfway, ": diskte yer kalmadı"},
          Case{"nothing written", DiskFailure::TakesNothing, ": diskte yer kalmadı"},
          Case{"a reason the user cannot act on", DiskFailure::TooLarge, ""}}) {
        SCOPED_TRACE(c.name);
        Ring r;
        r.edit(1);
        const std::string told = kNotWritten + "\n\n\"" + r.path + "\" yazılamadı" + c.reason;
        {
            FailingDisk disk(c.failure);
            for (int n = 2; n <= 4; ++n) r.edit(n);
        }
        ASSERT_EQ(r.dialogs.shown.size(), 1u);
        EXPECT_EQ(r.dialogs.shown[0].text, told);
        EXPECT_EQ(r.dialogs.shown[0].icon, MsgIcon::Exclamation);
        r.edit(5);  // space again: nothing to tell
        EXPECT_EQ(r.dialogs.shown.size(), 1u);
        {
            FailingDisk disk(c.failure);
            r.edit(6);
            r.edit(7);
        }
        ASSERT_EQ(r.dialogs.shown.size(), 2u) << "a new run of failures is told again";
        EXPECT_EQ(r.dialogs.shown[1].text, told);
    }
}

// A disk that fills up and has room again, step by step. "GERİ AL" and "YİNELE" are
// enabled exactly where their step can come back; a press where it cannot does nothing
// and tells nothing. The state shown when a write failed is written once the disk has
// room, so the first edit after that can be undone back to it; the states before it that
// the full disk lost stop the undo. What the file held from an earlier run never comes
// back as a step.
TEST(UndoHistory, UndoStopsAtTheFirstStepTheDiskLostAndTheFirstEditWithRoomAgainCanBeUndone) {
    Ring r;
    {
        // An earlier run left its lines in the slots.
        ScriptedDialogs earlierDialogs;
        UndoHistory earlier{earlierDialogs};
        ASSERT_TRUE(earlier.open(r.path).ok());
        earlier.lineChosen();
        LineRecord old;
        old.Count = 1;
        old.Elements[1].X = 99;
        for (int n = 0; n < 10; ++n) earlier.YEDEKLE(old);
    }
    ASSERT_TRUE(r.history.open(r.path).ok());
    r.history.lineChosen();

    enum Action { Edit, Undo, Redo };
    struct Step {
        const char* what;
        Action action;
        bool full;        // the disk under the undo file
        int shown;        // the line shown after the step
        bool undo, redo;  // the buttons enabled after it
    };
    const Step steps[] = {
        {"the line as chosen", Edit, false, 1, false, false},
        {"an edit", Edit, false, 2, true, false},
        {"an edit on a full disk", Edit, true, 3, true, false},
        {"undo, the disk full", Undo, true, 2, true, false},
        {"redo onto the state the disk did not take", Redo, true, 2, true, false},
        {"undo with room again: the state kept is written", Undo, false, 1, false, true},
        {"redo", Redo, false, 2, true, true},
        {"redo onto the state kept while the disk was full", Redo, false, 3, true, false},
        {"an edit on a full disk again", Edit, true, 4, true, false},
        {"another: the one before it is lost", Edit, true, 5, false, false},
        {"undo onto the lost state", Undo, true, 5, false, false},
        {"the first edit with room again", Edit, false, 6, true, false},
        {"undo: back to the state shown when the disk had room again", Undo, false, 5, false, true},
        {"undo onto the lost state", Undo, false, 5, false, true},
        {"redo", Redo, false, 6, true, false},
    };
    int edits = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        {
            FailingDisk disk(s.full ? DiskFailure::Full : DiskFailure::None);
            if (s.action == Edit)
                r.edit(++edits);
            else
                s.action == Undo ? r.undo() : r.redo();
        }
        EXPECT_EQ(r.shown(), s.shown);
        EXPECT_EQ(r.line.Count, 1);
        EXPECT_EQ(r.history.canUndo(), s.undo) << "GERİ AL";
        EXPECT_EQ(r.history.canRedo(), s.redo) << "YİNELE";
    }
    // Two runs of failures, each told once; nothing else.
    ASSERT_EQ(r.dialogs.shown.size(), 2u);
    for (const auto& told : r.dialogs.shown)
        EXPECT_EQ(told.text, kNotWritten + "\n\n\"" + r.path + "\" yazılamadı: diskte yer kalmadı");
}

// A slot that was written but cannot be read back (the file was cut short behind the
// program's back) is told once; the undo stops there.
TEST(UndoHistory, ASlotThatCannotBeReadBackIsToldOnceAndTheUndoStopsThere) {
    Ring r;
    for (int n = 1; n <= 3; ++n) r.edit(n);
    fs::resize_file(r.path, 2 * UndoHistory::kSlotBytes + 100);  // slot 2 cut short
    for (int press = 0; press < 3; ++press) r.undo();
    EXPECT_EQ(r.shown(), 3);
    ASSERT_EQ(r.dialogs.shown.size(), 1u);
    EXPECT_EQ(r.dialogs.shown[0].text, "Bu adım geri alma dosyasından okunamadı; satır olduğu gibi kaldı.");
    EXPECT_FALSE(r.history.canUndo());
}

// The state kept while the disk was full follows a renumbering of the passages as the
// slots do: written later, it brings back no old number.
TEST(UndoHistory, TheStateKeptWhileTheDiskWasFullFollowsTheRenumberingOfThePassages) {
    Ring r;
    r.line.Count = 2;
    r.line.PassageMarks[1][0] = 2;    // passage 2 starts here
    r.line.PassageMarks[2][0] = 130;  // and ends here
    r.history.YEDEKLE(r.line);
    {
        FailingDisk disk(DiskFailure::Full);
        r.line.Elements[1].Kind = 9;
        r.history.YEDEKLE(r.line);
        PassageRenumbering renumbering;
        renumbering.passageDeleted(1);
        r.history.renumberPassageMarks(renumbering);
    }
    r.line.PassageMarks = {};
    r.line.Elements[1].Kind = 10;
    r.history.YEDEKLE(r.line);
    r.undo();
    EXPECT_EQ(r.line.Elements[1].Kind, 9);
    EXPECT_EQ(r.line.PassageMarks[1][0], 1);
    EXPECT_EQ(r.line.PassageMarks[2][0], 129);
}
