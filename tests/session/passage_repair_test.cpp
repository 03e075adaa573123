// A passage that lost its first or last note in the edit view keeps the notes it held: the
// store starts it on the first of them still in the piece and ends it on the last, whatever
// else was deleted, written or moved on its lines before, as the message says, and the file
// holds it there.

#include <functional>

#include "edit/editing_buttons.h"
#include "model/file_io.h"
#include "model/passage_levels.h"
#include "model/piece_file.h"
#include "tests/session/session_fixture.h"

namespace zelmor::testing {
namespace {

struct PassageRepair : SessionFixture {
    void deleteRun(int first, int last) { toolbar(first, last, ToolbarDelete); }
    // Notes first..last copied ("kop") and pasted before the line's first note.
    void copyToTheStart(int first, int last) {
        toolbar(first, last, ToolbarCopy);
        ASSERT_TRUE(st.PastePending);
        doc.pressOnCanvas(1, 0, E(1).X - 6, 100, MousePreferences{});
        doc.cancelPaste();  // Esc: nothing more to paste
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& s : dialogs.shown) out.push_back(s.text);
        return out;
    }
    // Where the file holds passage 1: (start line, start element, end line, end element).
    std::array<int, 4> inFile() {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(readFileAtMost(path("eser.EVD"), 1 << 22, bytes).ok());
        LoadedPiece read;
        EXPECT_TRUE(parsePieceBytes(bytes, read).ok());
        const PassageRecord& r = read.Header.Passages[0];
        return {r.StartLine, r.StartElement, r.EndLine, r.EndElement};
    }
};

// Line 1 holds 24 notes, passage 1 covers notes 9..21; each case edits line 1 in the edit
// view and stores it with "Kaydet". The notes are named by their numbers before the edit.
TEST_F(PassageRepair, ThePassageKeepsItsOwnNotesWhateverElseTheEditMoved) {
    struct Case {
        const char* what;
        std::function<void(PassageRepair&)> edit;
        int first, last;  // the passage's notes after the store, by their old numbers
        const char* said;
    };
    const char* endDeleted = "1 nolu pasaj bitişi silinmiş, kalan son notasında bitirildi.";
    const char* startDeleted = "1 nolu pasaj başlangıcı silinmiş, kalan ilk notasında başlatıldı.";
    const Case cases[] = {
        {"its last note deleted", [](PassageRepair& t) { t.deleteRun(21, 21); }, 9, 20, endDeleted},
        {"its last two notes deleted together", [](PassageRepair& t) { t.deleteRun(20, 21); }, 9, 19,
         endDeleted},
        {"five notes at the line's start deleted, then its last",
         [](PassageRepair& t) {
             t.deleteRun(1, 5);
             t.deleteRun(16, 16);
         },
         9, 20, endDeleted},
        {"three notes written at the line's start, then its last deleted",
         [](PassageRepair& t) {
             t.copyToTheStart(1, 3);
             t.deleteRun(24, 24);
         },
         9, 20, endDeleted},
        {"its last note deleted, undone and done again",
         [](PassageRepair& t) {
             t.deleteRun(21, 21);
             t.doc.undo();
             t.doc.redo();
         },
         9, 20, endDeleted},
        {"its first note deleted", [](PassageRepair& t) { t.deleteRun(9, 9); }, 10, 21, startDeleted},
        {"notes before it and its first two deleted together", [](PassageRepair& t) { t.deleteRun(6, 10); },
         11, 21, startDeleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh piece for each case.
        TearDown();
        SetUp();
        line() = LineRecord{};
        for (int i = 0; i < 24; ++i) add(note(4 + i % 20, 8));
        line().PassageMarks = {};
        show(1);
        score.Header.PassageCount = 1;
        PassageRecord& r = score.Header.Passages[0];
        r.Name.assign("Zemin");
        r.StartLine = r.EndLine = 1;
        r.StartElement = 9;
        r.EndElement = 21;
        AssignPassageLevels(score, dialogs);
        ASSERT_TRUE(doc.storeLine());
        dialogs.shown.clear();
        const auto idOf = [&](int element) {
            return score.line(1).Identities.of[static_cast<std::size_t>(element)];
        };
        const ElementIdentity first = idOf(c.first), last = idOf(c.last);

        c.edit(*this);
        ASSERT_TRUE(doc.storeLine());
        EXPECT_EQ(shown(), std::vector<std::string>{c.said});
        const PassageRecord& mended = score.Header.Passages[0];
        EXPECT_EQ(idOf(mended.StartElement), first) << "starts on element " << int(mended.StartElement);
        EXPECT_EQ(idOf(mended.EndElement), last) << "ends on element " << int(mended.EndElement);
        EXPECT_EQ(inFile(), (std::array<int, 4>{1, mended.StartElement, 1, mended.EndElement}));
        // The marks were mended with the table: the next store has nothing to say.
        dialogs.shown.clear();
        ASSERT_TRUE(doc.storeLine());
        EXPECT_EQ(shown(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace zelmor::testing
