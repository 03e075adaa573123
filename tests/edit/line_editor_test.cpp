// The line editor: every change of the line is one undo step that lights the mark, and
// the line is left, chosen and stored by its own rules.

#include "edit/line_editor.h"

#include <QTemporaryDir>
#include <functional>
#include <limits>

#include "edit/editing_buttons.h"
#include "edit/key_codes.h"
#include "edit/keyboard_entry.h"
#include "edit/mouse_entry.h"
#include "edit/ornament_dialogs.h"
#include "edit/syllables.h"
#include "model/piece_file.h"
#include "platform/bounded_read.h"
#include "tests/edit/edit_fixture.h"
#include "tests/support/recording_piece_host.h"

namespace zelmor::testing {
namespace {

struct LineEditing : EditFixture {
    QTemporaryDir dir;
    UndoHistory undo{dialogs};
    // The window's host: an open's question stores the edits shown through the editor.
    struct Host : RecordingPieceHost {
        LineEditor* editor = nullptr;
        void storeUnstoredEdits() override {
            RecordingPieceHost::storeUnstoredEdits();
            if (editor) editor->storeUnstoredEdits();
        }
    } pieceHost;
    PieceCommands commands{score, pieceHost, dialogs, dir.path().toStdString()};
    struct View : LineViewHost {
        std::vector<int> shown;
        bool mark = false;  // "!"
        int restored = 0;
        void showingLine(int) override {}
        void lineShown(int line) override { shown.push_back(line); }
        void showChangedMark(bool on) override { mark = on; }
        void lineRestored() override { ++restored; }
    } view;
    LineEditor editor{score, st, undo, commands, pieceHost, view, dialogs};

    void SetUp() override {
        ASSERT_TRUE(undo.open(dir.filePath("temp.001").toStdString()).ok());
        score.LineTable.assign(kLineCapacity + 1, LineRecord{});
        score.PieceFilePath = dir.filePath("eser.EVD").toStdString();
        pieceHost.editor = &editor;
    }
    // The line built so far is stored as line `n` of the piece and shown in the editor.
    void show(int n = 2) {
        score.line(n) = line();
        editor.show(n);
    }
    void key(int code, int shift = 0) {
        editor.change([&] {
            Picture1_KeyDown(score, st, host, KeyboardContext{locks, 1531, dialogs}, code, shift);
        });
    }
    void toolbar(int first, int last, int button) {
        st.SelectionFirst = static_cast<std::int16_t>(first);
        st.SelectionLast = static_cast<std::int16_t>(last);
        editor.change([&] { Command22_Click(score, st, host, ToolbarContext{}, button); });
    }
    void pasteAt(int x) {
        st.iconx = x;
        editor.change([&] { yapıştır(score, st, host, editor.line()); });
    }
    // Undo steps taken since the slot `from` (each step moves the ring one slot on).
    int stepsSince(int from) const {
        return (undo.UndoSlot - from + UndoHistory::kSlots) % UndoHistory::kSlots;
    }
    std::vector<int> kinds() {
        std::vector<int> k;
        for (int i = 1; i <= line().Count; ++i) k.push_back(E(i).Kind);
        return k;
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
             t.editor.change(
                 [&] { Picture1_MouseDown(t.score, t.st, t.host, MousePreferences{}, 1, 0, 300, 40); });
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
        EXPECT_EQ(view.mark, c.changes);
        EXPECT_EQ(!sameStoredContent(before, line()), c.changes);
        if (!c.changes) continue;
        const LineRecord after = line();
        editor.undo();
        EXPECT_TRUE(sameStoredContent(line(), before)) << "undo";
        editor.redo();
        EXPECT_TRUE(sameStoredContent(line(), after)) << "redo";
        EXPECT_FALSE(pieceHost.redoEnabled) << "nothing further to redo";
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
    editor.undo();
    EXPECT_EQ(kinds(), (std::vector<int>{8, 9, 10})) << "the paste alone goes";
    editor.undo();
    EXPECT_EQ(kinds(), original);
    editor.redo();
    editor.redo();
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
        dialogs.answers = {answer};
        EXPECT_TRUE(editor.leave());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "kayıt onayı");
        EXPECT_FALSE(editor.lineChanged());
        EXPECT_FALSE(view.mark);
        if (answer == MsgAnswer::Yes) {
            EXPECT_EQ(score.line(3).Count, 2);
            EXPECT_TRUE(sameStoredContent(line(), score.line(3)));
        } else {
            EXPECT_EQ(score.line(3), stored);
            EXPECT_TRUE(sameStoredContent(line(), stored)) << "the dropped edits are not kept unseen";
            EXPECT_FALSE(sameStoredContent(line(), edited));
        }
        EXPECT_FALSE(editor.leave()) << "nothing left to ask about";
    }
}

TEST_F(LineEditing, AnotherLineChosenAfterYesKeepsTheEditsInTheirOwnLine) {
    add(note(10, 4));
    show(3);
    key(vk::Numpad0 + 5);
    dialogs.answers = {MsgAnswer::Yes};
    editor.choose(7);
    EXPECT_EQ(score.line(3).Count, 2) << "stored where they were made";
    EXPECT_EQ(score.line(7).Count, 0) << "not into the line chosen";
    EXPECT_EQ(editor.line(), 7);
    EXPECT_EQ(view.shown.back(), 7);
    EXPECT_EQ(line().Count, 0);
    EXPECT_FALSE(pieceHost.undoEnabled) << "the chosen line starts a history of its own";
}

// Before a save of the whole piece the unstored edits go into their line first.
TEST_F(LineEditing, UnstoredEditsGoIntoTheirLineBeforeTheWholePieceIsSaved) {
    add(note(10, 4));
    show(5);
    key(vk::Numpad0 + 3);
    editor.storeUnstoredEdits();
    EXPECT_EQ(score.line(5).Count, 2);
    EXPECT_FALSE(editor.lineChanged());
    EXPECT_FALSE(view.mark);
    const int from = undo.UndoSlot;
    key(vk::Left);
    EXPECT_EQ(stepsSince(from), 0) << "storing is no edit of the line";
}

// A store works out the line's pitches and durations and may mend its passage marks
// without an undo step; an undo of the next change brings back the line as it was stored,
// the mended mark with it, not the line as it was before the store.
TEST_F(LineEditing, AnUndoAfterAStoreBringsBackTheLineAsItWasStored) {
    pieceHost.derivation = [](Score& s, int n) {
        for (int i = 1; i <= s.CurrentLine.Count; ++i)
            s.CurrentLine.Elements[static_cast<std::size_t>(i)].PitchIndex = 7;
        s.CurrentLine.PassageMarks[2][0] = 129;  // the end of passage 1, as a repair puts it
        s.line(n) = s.CurrentLine;
    };
    add(note(10, 4));
    add(note(11, 4));
    for (PassageMarkLevels& m : line().PassageMarks) m.fill(0);
    show(4);
    key(vk::Numpad0 + 5);
    editor.store();
    const LineRecord stored = score.line(4);
    ASSERT_EQ(stored.PassageMarks[2][0], 129);
    key(vk::Numpad0 + 5);
    editor.undo();
    EXPECT_TRUE(sameStoredContent(line(), stored));
    EXPECT_EQ(line().PassageMarks[2][0], 129) << "the passage keeps the end its store gave it";
    editor.redo();
    EXPECT_EQ(line().Count, 4);
}

// The saves the piece commands make of their own write what the window shows, the
// unstored edits of the line in the editor too: the one an open's question asks for
// ("Evet"), and "Farklı kaydet", whose copy is written while the piece stays bound to
// its own file.
TEST_F(LineEditing, SavesOfTheFileMenuWriteTheEditsOfTheLineShown) {
    struct Case {
        const char* name;
        std::function<void(LineEditing&)> save;
        const char* file;  // written
    };
    const Case cases[] = {
        {"an open's Evet",
         [](LineEditing& t) {
             t.pieceHost.text4 = "eser";
             t.dialogs.files = {t.dir.filePath("başka.EVD").toStdString()};
             t.dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Yes};  // a new piece; save the open one
             t.commands.Mn_aç_Click();
             ASSERT_EQ(t.dialogs.shown.size(), 2u);
             EXPECT_EQ(t.dialogs.shown[1].title, "değişiklik kaydı onayı");
         },
         "eser.EVD"},
        {"Farklı kaydet",
         [](LineEditing& t) {
             const std::string own = t.score.PieceFilePath;
             t.dialogs.files = {t.dir.filePath("kopya.EVD").toStdString()};
             t.commands.Mn_farklı_Click();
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
        ASSERT_TRUE(readFileAtMost(dir.filePath(c.file).toStdString(), kLargestPieceBytes, bytes).ok());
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
    editor.undo();
    EXPECT_FALSE(st.ifadegezdir);
    EXPECT_FALSE(st.takıgezdir);
    const LineRecord before = line();
    st.İfadeSıraNo = 1;
    st.iconx = 300, st.icony = 40;
    editor.change([&] { Picture1_MouseDown(score, st, host, MousePreferences{}, 1, 0, 300, 40); });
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
             OrnamentDialogModel model;
             DrawingState drawing;
             t.st.takıiçinseçilen = 2;
             t.editor.change([&] { confirmOrnament(model, t.line(), t.st, drawing, t.host); });
             ASSERT_TRUE(t.st.takıgezdir);
             EXPECT_EQ(t.E(2).OrnamentCode, 0) << "the ornament follows the pointer";
         }},
        {"an expression to put down",
         [](LineEditing& t) {
             t.editor.change([&] {
                 t.line().Expressions[0].Text.assign("Ağır");
                 t.st.İfadeSıraNo = 1;
                 t.st.iconx = 200, t.st.icony = 30;
                 t.st.ifadegezdir = true;
             });
         }},
    };
    struct Then {
        const char* name;
        std::function<void(LineEditing&)> act;
        bool placed;  // the press came
    };
    const Then thens[] = {
        {"the press",
         [](LineEditing& t) {
             t.editor.press(
                 [&] { Picture1_MouseDown(t.score, t.st, t.host, MousePreferences{}, 1, 0, 300, 40); });
         },
         true},
        {"Kaydet", [](LineEditing& t) { t.editor.store(); }, false},
        {"the cross, Evet",
         [](LineEditing& t) {
             t.dialogs.answers = {MsgAnswer::Yes};
             t.editor.leave();
         },
         false},
        {"GERİ AL", [](LineEditing& t) { t.editor.undo(); }, false},
        {"a cursor key", [](LineEditing& t) { t.key(vk::Left); }, false},
        {"a release on the canvas", [](LineEditing& t) { t.editor.change([] {}); }, false},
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
                editor.undo();
                EXPECT_TRUE(sameStoredContent(line(), before)) << "one undo takes back choice and press";
            } else {
                EXPECT_TRUE(sameStoredContent(line(), before)) << "the line as it was before the choice";
                EXPECT_TRUE(sameStoredContent(score.line(4), before)) << "stored as it was";
                EXPECT_EQ(stepsSince(from), 0);
            }
        }
    }
}

// The mark "!" follows what the line stores: after a store it lights for a step of the
// history that brings back another line, not for one that brings back the same, and the
// cursor is drawn where the next note goes in.
TEST_F(LineEditing, AStepOfTheHistoryMarksTheLineChangedWhenItBringsBackAnotherLine) {
    add(note(10, 4));
    show(3);
    key(vk::Numpad0 + 5);
    key(vk::Left);
    key(vk::Numpad0 + 5);  // the same note again: another line
    editor.store();
    ASSERT_FALSE(editor.lineChanged());
    editor.undo();
    EXPECT_TRUE(editor.lineChanged());
    EXPECT_TRUE(view.mark);
    EXPECT_GE(view.restored, 1);
    editor.store();
    key(vk::Left);  // no step: the line is the same
    editor.undo();
    EXPECT_TRUE(editor.lineChanged()) << "the line before the store";
    editor.redo();
    EXPECT_TRUE(editor.lineChanged());
    EXPECT_EQ(st.SelectedElement, std::min<int>(st.SelectedElement, line().Count));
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
        editor.choose(3);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "kayıt onayı");
        EXPECT_EQ(line().Count, answer == MsgAnswer::Yes ? 2 : 1);
        EXPECT_EQ(score.line(3).Count, answer == MsgAnswer::Yes ? 2 : 1);
    }
}

}  // namespace
}  // namespace zelmor::testing
