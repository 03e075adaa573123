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
    // Line 1 holds 24 notes and passage 1 covers notes 9..21, stored: a fresh piece each time.
    void zeminOnNinthToTwentyFirst() {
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
    }
    ElementIdentity idOf(int element) const {
        return score.line(1).Identities.of[static_cast<std::size_t>(element)];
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
        zeminOnNinthToTwentyFirst();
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

// A store mends passage 1 (notes 9..21 of line 1) after a note of it was deleted; "GERİ AL"
// brings back the line before the deletion with the passage's marks, and with them the notes
// the passage holds as its own: the notes between those marks, as the user sees them. A
// later loss of an end is mended onto them, never onto a note the passage did not hold; one
// with none of them left goes. The notes are named by their numbers before any edit.
TEST_F(PassageRepair, AnUndoneMendBringsBackTheNotesThePassageHeld) {
    struct Case {
        const char* what;
        std::function<void(PassageRepair&)> first;  // the edit the first store mends
        bool redo;                                  // "YİNELE" after the "GERİ AL"
        std::function<void(PassageRepair&)> then;   // the edit after the undo, by the old numbers
        int start, end;                             // the passage after the second store; 0: gone
        std::vector<std::string> said;
    };
    const std::string endDeleted = "1 nolu pasaj bitişi silinmiş, kalan son notasında bitirildi.";
    const std::string startDeleted = "1 nolu pasaj başlangıcı silinmiş, kalan ilk notasında başlatıldı.";
    const Case cases[] = {
        {"its start deleted; after the undo every note after the start",
         [](PassageRepair& t) { t.deleteRun(9, 9); },
         false,
         [](PassageRepair& t) { t.deleteRun(10, 21); },
         9,
         9,
         {endDeleted}},
        {"its end deleted; after the undo every note before the end",
         [](PassageRepair& t) { t.deleteRun(21, 21); },
         false,
         [](PassageRepair& t) { t.deleteRun(9, 20); },
         21,
         21,
         {startDeleted}},
        {"its last seven notes deleted; after the undo its end alone",
         [](PassageRepair& t) { t.deleteRun(15, 21); },
         false,
         [](PassageRepair& t) { t.deleteRun(21, 21); },
         9,
         20,
         {endDeleted}},
        {"its start deleted; after the undo nothing else",
         [](PassageRepair& t) { t.deleteRun(9, 9); },
         false,
         [](PassageRepair&) {},
         9,
         21,
         {}},
        {"its start deleted, undone and done again; then every note after it",
         [](PassageRepair& t) { t.deleteRun(9, 9); },
         true,
         [](PassageRepair& t) { t.deleteRun(10 - 1, 21 - 1); },
         0,
         0,
         {"1 nolu pasajı belirleyen notalar değiştirilmiş. Tekrar tanımlamanız gerekir."}},
        {"its end deleted, undone and done again; then its new end",
         [](PassageRepair& t) { t.deleteRun(21, 21); },
         true,
         [](PassageRepair& t) { t.deleteRun(20, 20); },
         9,
         19,
         {endDeleted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zeminOnNinthToTwentyFirst();
        std::vector<ElementIdentity> notes{0};  // by the numbers before any edit
        for (int e = 1; e <= 24; ++e) notes.push_back(idOf(e));

        c.first(*this);
        ASSERT_TRUE(doc.storeLine());
        ASSERT_EQ(shown().size(), 1u) << "the first store mends the passage";
        doc.undo();
        if (c.redo) doc.redo();
        dialogs.shown.clear();
        c.then(*this);
        ASSERT_TRUE(doc.storeLine());
        EXPECT_EQ(shown(), c.said);
        if (c.start == 0) {
            EXPECT_EQ(score.Header.PassageCount, 0);
            EXPECT_EQ(inFile(), (std::array<int, 4>{0, 0, 0, 0}));
            continue;
        }
        if (score.Header.PassageCount != 1) {
            ADD_FAILURE() << int(score.Header.PassageCount) << " passages where Zemin alone is wanted";
            continue;
        }
        const PassageRecord& mended = score.Header.Passages[0];
        EXPECT_EQ(idOf(mended.StartElement), notes[static_cast<std::size_t>(c.start)])
            << "starts on element " << int(mended.StartElement);
        EXPECT_EQ(idOf(mended.EndElement), notes[static_cast<std::size_t>(c.end)])
            << "ends on element " << int(mended.EndElement);
        EXPECT_EQ(inFile(), (std::array<int, 4>{1, mended.StartElement, 1, mended.EndElement}));
        dialogs.shown.clear();
        ASSERT_TRUE(doc.storeLine());
        EXPECT_EQ(shown(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace zelmor::testing
