// The line editor inside the document session: every change of the line is one undo step
// that lights the mark, and the line is left, chosen and stored by the session's rules.

#include <filesystem>
#include <functional>
#include <limits>

#include "edit/editing_buttons.h"
#include "edit/key_codes.h"
#include "edit/syllables.h"
#include "model/file_io.h"
#include "model/piece_file.h"
#include "tests/session/session_fixture.h"

namespace zelmor::testing {
namespace {

struct LineEditing : SessionFixture {
    void pasteAt(int x) {
        ASSERT_TRUE(st.PastePending);
        doc.pressOnCanvas(1, 0, x, 100, MousePreferences{});
    }
    void press(int x, int y) { doc.pressOnCanvas(1, 0, x, y, MousePreferences{}); }
    std::vector<int> kinds() {
        std::vector<int> k;
        for (int i = 1; i <= line().Count; ++i) k.push_back(E(i).Kind);
        return k;
    }
    // The cross of the edit canvas, answered `answer` if asked; then the edit view again.
    bool leave(MsgAnswer answer) {
        const std::size_t before = dialogs.shown.size();
        dialogs.answers = {answer};
        doc.leaveEditView();
        dialogs.answers.clear();
        doc.switchView(DocumentView::Edit);
        return dialogs.shown.size() > before;
    }
};

// One user action is one undo step when it changes what the line stores, none when it
// changes nothing; the step lights the mark, "GERİ AL" brings back the line before it
// byte for byte, and "YİNELE" right after brings back the line after it.
TEST_F(LineEditing, EveryChangeIsOneStepAndNothingElseIs) {
    struct Case {
        const char* name;
        std::function<void(LineEditing&)> build;  // the line, before it is shown
        int cursor;
        std::function<void(LineEditing&)> act;
        bool changes;
    };
    auto eighths = [](int n) {
        return [n](LineEditing& t) {
            for (int i = 0; i < n; ++i) t.add(note(10 + i, 8));
        };
    };
    auto keyed = [](int code, int shift = 0) { return [=](LineEditing& t) { t.key(code, shift); }; };
    const Case cases[] = {
        {"a keypad note at the end", eighths(3), 3, keyed(vk::Numpad0 + 5), true},
        {"Delete in mid-line", eighths(5), 2, keyed(vk::Delete), true},
        {"Delete at the last note", eighths(5), 5, keyed(vk::Delete), true},
        {"digit 1 on three eighths", eighths(3), 3, keyed(vk::Digit1), true},
        {"D on the eighth", eighths(2), 2, keyed(vk::D), true},
        {"B on the eighth", eighths(2), 2, keyed(vk::B), true},
        {"N on the eighth", eighths(2), 2, keyed(vk::N), true},
        {"Up on a note", eighths(2), 1, keyed(vk::Up), true},
        {"the dot", eighths(2), 1, keyed(vk::Period), true},
        {"digit 3 beams three eighths", eighths(4), 4, keyed(vk::Digit1 + 2), true},
        {"a cursor key", eighths(3), 2, keyed(vk::Left), false},
        {"Home", eighths(3), 3, keyed(vk::Home), false},
        {"a keypad note refused inside a beam group",
         [](LineEditing& t) {
             for (int i = 0; i < 3; ++i) t.add(note(10, 8));
             t.E(1).BeamMarker = 1, t.E(2).BeamMarker = 2, t.E(3).BeamMarker = 3;
         },
         2, keyed(vk::Numpad0 + 5), false},
        {"a key in the hairpin mode", eighths(2), 2,
         [](LineEditing& t) {
             t.st.mode = EditMode::Crescendo;
             t.key(vk::Numpad0 + 5);
             t.st.mode = EditMode::Normal;
         },
         false},
        {"verses typed and linked automatically", eighths(3), 3,
         [](LineEditing& t) {
             t.editor.change([&] {
                 EXPECT_FALSE(storeVerses(t.line(), {"la le li", "", "", ""}));
                 linkSyllablesAutomatically(t.line());
             });
         },
         true},
        {"the syllable window closed unchanged", eighths(3), 3,
         [](LineEditing& t) { t.editor.change([] {}); }, false},
        {"an expression placed", eighths(2), 2,
         [](LineEditing& t) {
             t.st.ifadegezdir = true;
             t.st.İfadeSıraNo = 2;
             t.st.iconx = 300, t.st.icony = 40;
             t.press(300, 40);
         },
         true},
        {"a slider moved", eighths(2), 2,
         [](LineEditing& t) { t.editor.change([&] { t.line().StartX = 60; }); }, true},
        {"a drag over three moves", eighths(3), 3,
         [](LineEditing& t) {
             t.editor.beginDrag();
             for (int m = 0; m < 3; ++m) t.editor.change([&] { t.E(2).XShift += 4; });
             t.editor.endDrag();
         },
         true},
        {"a drag that comes back where it started", eighths(3), 3,
         [](LineEditing& t) {
             t.editor.beginDrag();
             t.editor.change([&] { t.E(2).XShift += 4; });
             t.editor.change([&] { t.E(2).XShift -= 4; });
             t.editor.endDrag();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line() = LineRecord{};
        c.build(*this);
        // No passage here: the fixture's marks would be duplicates an undo drops.
        for (PassageMarkLevels& m : line().PassageMarks) m.fill(0);
        show();
        st.SelectedElement = static_cast<std::int16_t>(c.cursor);
        const LineRecord before = line();
        const int from = undo.UndoSlot;
        c.act(*this);
        EXPECT_EQ(stepsSince(from), c.changes ? 1 : 0);
        EXPECT_EQ(editor.lineChanged(), c.changes);
        EXPECT_EQ(window.mark, c.changes);
        EXPECT_EQ(!sameStoredContent(before, line()), c.changes);
        if (!c.changes) continue;
        const LineRecord after = line();
        doc.undo();
        EXPECT_TRUE(sameStoredContent(line(), before)) << "undo";
        EXPECT_FALSE(editor.lineChanged()) << "an undo back to the line shown leaves nothing to store";
        EXPECT_FALSE(window.mark);
        doc.redo();
        EXPECT_TRUE(sameStoredContent(line(), after)) << "redo";
        EXPECT_TRUE(window.mark);
        EXPECT_FALSE(window.redoEnabled) << "nothing further to redo";
    }
}

// A move and its paste are two steps: undo takes the paste back, then the move; redo puts
// the notes back at their new place, none lost.
TEST_F(LineEditing, MovedNotesSurviveUndoAndRedoOfTheirPaste) {
    for (int i = 1; i <= 6; ++i) add(note(i + 4, 4), 40 + 60 * i);
    show();
    const std::vector<int> original = kinds();
    toolbar(1, 3, ToolbarMove);
    ASSERT_TRUE(st.PastePending);
    EXPECT_EQ(kinds(), (std::vector<int>{8, 9, 10}));
    pasteAt(1000);
    const std::vector<int> pasted = {8, 9, 10, 5, 6, 7};
    EXPECT_EQ(kinds(), pasted);
    doc.undo();
    EXPECT_EQ(kinds(), (std::vector<int>{8, 9, 10})) << "the paste alone goes";
    doc.undo();
    EXPECT_EQ(kinds(), original);
    doc.redo();
    doc.redo();
    EXPECT_EQ(kinds(), pasted);
}

// Leaving the line or choosing another asks about unstored edits. Yes stores them into
// the line they belong to; No leaves the line shown as it was stored.
TEST_F(LineEditing, LeavingAsksAndEitherAnswerSettlesTheEdits) {
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        line() = LineRecord{};
        add(note(10, 4));
        show(3);
        const LineRecord stored = score.line(3);
        key(vk::Numpad0 + 5);
        ASSERT_TRUE(editor.lineChanged());
        const LineRecord edited = line();
        dialogs.shown.clear();
        EXPECT_TRUE(leave(answer));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "kayıt onayı");
        EXPECT_FALSE(editor.lineChanged());
        EXPECT_FALSE(window.mark);
        if (answer == MsgAnswer::Yes) {
            EXPECT_EQ(score.line(3).Count, 2);
            EXPECT_TRUE(sameStoredContent(line(), score.line(3)));
        } else {
            EXPECT_EQ(score.line(3), stored);
            EXPECT_TRUE(sameStoredContent(line(), stored)) << "the dropped edits are not kept unseen";
            EXPECT_FALSE(sameStoredContent(line(), edited));
        }
        EXPECT_FALSE(leave(MsgAnswer::Yes)) << "nothing left to ask about";
    }
}

TEST_F(LineEditing, AnotherLineChosenAfterYesKeepsTheEditsInTheirOwnLine) {
    add(note(10, 4));
    show(3);
    key(vk::Numpad0 + 5);
    dialogs.answers = {MsgAnswer::Yes};
    doc.chooseLine(7);
    EXPECT_EQ(score.line(3).Count, 2) << "stored where they were made";
    EXPECT_EQ(score.line(7).Count, 0) << "not into the line chosen";
    EXPECT_EQ(editor.line(), 7);
    EXPECT_EQ(window.lineShownNow, 7);
    EXPECT_EQ(line().Count, 0);
    EXPECT_FALSE(window.undoEnabled) << "the chosen line starts a history of its own";
}

// Before a save of the whole piece the unstored edits go into their line first.
TEST_F(LineEditing, UnstoredEditsGoIntoTheirLineBeforeTheWholePieceIsSaved) {
    add(note(10, 4));
    show(5);
    key(vk::Numpad0 + 3);
    EXPECT_TRUE(doc.saveFile());
    EXPECT_EQ(score.line(5).Count, 2);
    EXPECT_FALSE(editor.lineChanged());
    EXPECT_FALSE(window.mark);
    const int from = undo.UndoSlot;
    key(vk::Left);
    EXPECT_EQ(stepsSince(from), 0) << "storing is no edit of the line";
}

// A store works out the line's pitches and durations without an undo step; an undo of the
// next change brings back the line as it was stored, not as it was before the store.
TEST_F(LineEditing, AnUndoAfterAStoreBringsBackTheLineAsItWasStored) {
    add(note(10, 4));
    add(note(11, 4));
    for (PassageMarkLevels& m : line().PassageMarks) m.fill(0);
    show(4);
    key(vk::Numpad0 + 5);
    ASSERT_TRUE(doc.storeLine());
    const LineRecord stored = score.line(4);
    ASSERT_NE(stored.Elements[1].PitchIndex, 0) << "the store worked out the pitches";
    key(vk::Numpad0 + 5);
    doc.undo();
    EXPECT_TRUE(sameStoredContent(line(), stored));
    EXPECT_FALSE(editor.lineChanged()) << "back to the line as stored";
    doc.redo();
    EXPECT_EQ(line().Count, 4);
}

// A store whose write fails leaves the line's edits as edits: its row holds them and the
// piece's file does not, so "!" stays lit though the line comes back to what the file holds
// (by an undo, or by an edit that takes the change back), and leaving the line asks; "Evet"
// then writes the line as it is shown. A folder standing at the piece's name makes the
// write fail, for root too.
TEST_F(LineEditing, EditsThatAFailedWriteMissedStayEditsUntilAWriteTakesThem) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        std::function<void(LineEditing&)> takeBack;
    } cases[] = {
        {"GERİ AL", [](LineEditing& t) { t.doc.undo(); }},
        {"Delete", [](LineEditing& t) { t.key(vk::Delete); }},
    };
    const fs::path piece = path("eser.EVD"), aside = path("kenarda");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line() = LineRecord{};
        add(note(10, 4));
        for (PassageMarkLevels& m : line().PassageMarks) m.fill(0);
        show(3);
        ASSERT_TRUE(doc.storeLine());
        const LineRecord written = line();
        key(vk::Space);
        fs::rename(piece, aside);
        fs::create_directory(piece);
        EXPECT_FALSE(doc.storeLine());
        EXPECT_EQ(score.line(3).Count, 2) << "the row holds the edit";
        c.takeBack(*this);
        ASSERT_TRUE(sameStoredContent(line(), written)) << "the line is the one the file holds";
        EXPECT_TRUE(editor.lineChanged()) << "but not the one its row holds";
        EXPECT_TRUE(window.mark);
        fs::remove(piece);
        fs::rename(aside, piece);
        dialogs.shown.clear();
        EXPECT_TRUE(leave(MsgAnswer::Yes));
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(readFileAtMost(piece.string(), kLargestPieceBytes, bytes).ok());
        auto file = std::make_unique<LoadedPiece>();
        ASSERT_TRUE(parsePieceBytes(bytes, *file).ok());
        EXPECT_EQ(file->Lines[3].Count, 1) << "the line as shown went into the file";
        EXPECT_FALSE(doc.pieceChanged());
    }
}

// The saves the File menu makes write what the window shows, the unstored edits of the
// line in the editor too: the one an open's question asks for ("Evet"), and "Farklı
// kaydet", whose copy is written while the piece stays bound to its own file.
TEST_F(LineEditing, SavesOfTheFileMenuWriteTheEditsOfTheLineShown) {
    struct Case {
        const char* name;
        std::function<void(LineEditing&)> save;
        const char* file;  // written
    };
    const Case cases[] = {
        {"an open's Evet",
         [](LineEditing& t) {
             t.dialogs.files = {t.path("başka.EVD")};
             t.dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Yes};  // a new piece; save the open one
             t.doc.openFile();
             ASSERT_EQ(t.dialogs.shown.size(), 2u);
             EXPECT_EQ(t.dialogs.shown[1].title, "değişiklik kaydı onayı");
         },
         "eser.EVD"},
        {"Farklı kaydet",
         [](LineEditing& t) {
             const std::string own = t.score.PieceFilePath;
             t.dialogs.files = {t.path("kopya.EVD")};
             t.doc.saveFileAs();
             EXPECT_EQ(t.score.PieceFilePath, own);
             EXPECT_FALSE(t.editor.lineChanged());
         },
         "kopya.EVD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line() = LineRecord{};
        score.line(3) = LineRecord{};
        add(note(10, 4));
        show(3);
        key(vk::Numpad0 + 5);
        ASSERT_TRUE(editor.lineChanged());
        dialogs.shown.clear();
        c.save(*this);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(readFileAtMost(path(c.file), kLargestPieceBytes, bytes).ok());
        auto saved = std::make_unique<LoadedPiece>();
        ASSERT_TRUE(parsePieceBytes(bytes, *saved).ok());
        EXPECT_EQ(saved->Lines[3].Count, 2) << "the note typed into line 3 is in the file";
    }
}

// An expression's text is stored when its dialog closes and placed by the next press. An
// undo in between takes the text back, and the press no longer places an empty one.
TEST_F(LineEditing, AnUndoEndsAPlacementThatWaitsForItsPress) {
    add(note(10, 4));
    show();
    editor.change([&] {
        line().Expressions[0].Text.assign("Ağır");
        st.ifadegezdir = true;
    });
    st.takıgezdir = true;
    doc.undo();
    EXPECT_FALSE(st.ifadegezdir);
    EXPECT_FALSE(st.takıgezdir);
    const LineRecord before = line();
    st.İfadeSıraNo = 1;
    st.iconx = 300, st.icony = 40;
    press(300, 40);
    EXPECT_EQ(line().Expressions[0], before.Expressions[0]) << "no expression placed";
}

// An ornament moved ("Takının yerini değiştir") and an expression given its text wait for
// the press that puts them down; the choice and its press are one step. Whatever comes
// before the press (a store, leaving the line, "GERİ AL", another key) takes the choice
// back: the line is stored or left as it was before it, nothing of it lost.
TEST_F(LineEditing, AChoiceWaitingForItsPressIsOneStepWithItAndNothingBefore) {
    struct Choice {
        const char* name;
        std::function<void(LineEditing&)> choose;
    };
    const Choice choices[] = {
        {"an ornament moved",
         [](LineEditing& t) {
             t.doc.ornamentMenu(DocumentSession::OrnamentMenuItem::Move, 2);
             ASSERT_TRUE(t.st.takıgezdir);
             EXPECT_EQ(t.E(2).OrnamentCode, 0) << "the ornament follows the pointer";
         }},
        {"an expression to put down",
         [](LineEditing& t) {
             ASSERT_TRUE(t.doc.openExpressionWindow(1));
             ExpressionBox box = t.doc.windows().expression->box;
             box.text = "Ağır";
             t.doc.editExpressionBox(box);
             ASSERT_EQ(t.doc.confirmExpressionWindow(), ExpressionResult::Armed);
         }},
    };
    struct Then {
        const char* name;
        std::function<void(LineEditing&)> act;
        bool placed;  // the press came
        bool stores;  // the line went into its row
    };
    const Then thens[] = {
        {"the press", [](LineEditing& t) { t.press(300, 40); }, true, false},
        {"Kaydet", [](LineEditing& t) { t.doc.storeLine(); }, false, true},
        {"the cross, Evet", [](LineEditing& t) { t.leave(MsgAnswer::Yes); }, false, false},
        {"GERİ AL", [](LineEditing& t) { t.doc.undo(); }, false, false},
        {"a cursor key", [](LineEditing& t) { t.key(vk::Left); }, false, false},
        {"a release on the canvas", [](LineEditing& t) { t.doc.releaseOnCanvas(1, 0, 300, 40); }, false,
         false},
    };
    for (const Choice& c : choices) {
        for (const Then& then : thens) {
            SCOPED_TRACE(std::string(c.name) + ", then " + then.name);
            line() = LineRecord{};
            add(note(10, 4));
            add(note(11, 4));
            E(2).OrnamentCode = 20, E(2).OrnamentX = 3, E(2).OrnamentStep = 5;
            for (PassageMarkLevels& m : line().PassageMarks) m.fill(0);
            show(4);
            const LineRecord before = line();
            const LineRecord rowBefore = score.line(4);
            const int from = undo.UndoSlot;
            c.choose(*this);
            EXPECT_EQ(stepsSince(from), 0) << "the choice alone is no step";
            EXPECT_FALSE(editor.lineChanged());
            then.act(*this);
            EXPECT_FALSE(editor.placementWaiting());
            if (then.placed) {
                EXPECT_EQ(stepsSince(from), 1);
                EXPECT_TRUE(editor.lineChanged());
                EXPECT_FALSE(sameStoredContent(line(), before));
                doc.undo();
                EXPECT_TRUE(sameStoredContent(line(), before)) << "one undo takes back choice and press";
            } else {
                // What a store works out is no part of the choice.
                auto asBefore = [&](LineRecord l) {
                    for (int i = 1; i <= l.Count; ++i) {
                        ElementRecord& e = l.Elements[static_cast<std::size_t>(i)];
                        e.PitchIndex = before.Elements[static_cast<std::size_t>(i)].PitchIndex;
                        e.DurationTicks = before.Elements[static_cast<std::size_t>(i)].DurationTicks;
                    }
                    return l;
                };
                EXPECT_TRUE(sameStoredContent(asBefore(line()), before))
                    << "the line as it was before the choice";
                if (then.stores) {
                    EXPECT_TRUE(sameStoredContent(asBefore(score.line(4)), before))
                        << "stored as it was before the choice";
                } else {
                    EXPECT_TRUE(sameStoredContent(score.line(4), rowBefore)) << "nothing stored";
                }
                EXPECT_EQ(stepsSince(from), 0);
            }
        }
    }
}

// The mark "!" follows what the line stores: it lights for a step of the history that
// brings back another line than the one stored, and goes out for one that brings back the
// stored line; the cursor is drawn where the next note goes in.
TEST_F(LineEditing, TheMarkSaysWhetherTheLineDiffersFromTheStoredOne) {
    add(note(10, 4));
    for (PassageMarkLevels& m : line().PassageMarks) m.fill(0);
    show(3);
    key(vk::Numpad0 + 5);
    key(vk::Left);
    key(vk::Numpad0 + 5);  // the same note again: another line
    doc.storeLine();
    ASSERT_FALSE(editor.lineChanged());
    doc.undo();
    EXPECT_TRUE(editor.lineChanged());
    EXPECT_TRUE(window.mark);
    EXPECT_GE(window.restored, 1);
    doc.redo();
    EXPECT_FALSE(editor.lineChanged()) << "the line as it was stored";
    EXPECT_FALSE(window.mark);
    doc.storeLine();
    key(vk::Left);  // no step: the line is the same
    doc.undo();
    EXPECT_TRUE(editor.lineChanged()) << "the line before the store";
    doc.redo();
    EXPECT_FALSE(editor.lineChanged());
    EXPECT_EQ(st.SelectedElement, std::min<int>(st.SelectedElement, line().Count));
    // A change and its undo: the line shown equals the stored one again, nothing to ask.
    key(vk::Numpad0 + 2);
    ASSERT_TRUE(editor.lineChanged());
    doc.undo();
    EXPECT_FALSE(editor.lineChanged());
    EXPECT_FALSE(window.mark);
    dialogs.shown.clear();
    EXPECT_FALSE(leave(MsgAnswer::Yes)) << "leaving asks nothing";
}

// A curvature that holds no number (a NaN read from a file) equals itself as the file
// keeps it: a cursor key on such a line is no change and takes no step.
TEST_F(LineEditing, ALineThatHoldsANaNStoresTheSameAsItself) {
    add(note(10, 4));
    add(note(11, 4));
    for (PassageMarkLevels& m : line().PassageMarks) m.fill(0);
    E(1).Slur[0].Curvature = std::numeric_limits<float>::quiet_NaN();
    show(2);
    EXPECT_TRUE(sameStoredContent(line(), line()));
    const int from = undo.UndoSlot;
    key(vk::Left);
    EXPECT_EQ(stepsSince(from), 0);
    EXPECT_FALSE(editor.lineChanged());
}

// "Bu satırı göster" on the line already shown reads it again from the piece: its edits
// are asked about first, as for another line.
TEST_F(LineEditing, TheLineShownChosenAgainAsksAboutItsEdits) {
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        line() = LineRecord{};
        add(note(10, 4));
        show(3);
        key(vk::Numpad0 + 5);
        dialogs.shown.clear();
        dialogs.answers = {answer};
        doc.chooseLine(3);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "kayıt onayı");
        EXPECT_EQ(line().Count, answer == MsgAnswer::Yes ? 2 : 1);
        EXPECT_EQ(score.line(3).Count, answer == MsgAnswer::Yes ? 2 : 1);
    }
}

}  // namespace
}  // namespace zelmor::testing
