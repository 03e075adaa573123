// Every change made in the edit view, through the real window: one undo step that takes
// back that change alone, the reminder lit, and the change asked about and stored when
// the line is left, the piece saved or the program closed.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "app/edit_tools.h"
#include "app/edit_view.h"
#include "app/page_view.h"
#include "app/picture_box.h"
#include "edit/line_editor.h"
#include "model/file_io.h"
#include "model/packed_io.h"
#include "model/piece_file.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixed_lock_keys.h"
#include "tests/support/scripted_font_picker.h"

namespace zelmor::testing {
namespace {

struct LineChanges : ::testing::Test {
    StartedProgram p;
    void SetUp() override {
        ASSERT_TRUE(p.start());
        p.newPiece("degisim.EVD");
        w().editView().setLockKeys(std::make_unique<FixedLockKeys>());
    }
    ARAYUZ& w() { return p.window(); }
    EditTools& tools() { return w().editTools(); }
    Score& score() { return p.program->score; }
    LineRecord& line() { return score().CurrentLine; }
    PictureBox* canvas() { return p.find<PictureBox>("Picture1"); }
    bool reminderShown() { return !p.find<QWidget>("Command12")->isHidden(); }
    // Line 1 of a piece of notation in the editor.
    void editLine() {
        p.fillPiece(3);
        w().Mn_SatırEdit_Click();
        canvas()->setFocus();
    }
    void keypad(int digit) { QTest::keyClick(canvas(), Qt::Key(Qt::Key_0 + digit), Qt::KeypadModifier); }
    // A press on the canvas at a point of the drawing (the picture box has a 2-pixel border).
    void pressAt(QPoint at) { QTest::mouseClick(canvas(), Qt::LeftButton, {}, at + QPoint(2, 2)); }
    void button(const char* name) { p.find<QPushButton>(name)->click(); }
    LoadedPiece stored() { return storedPiece(score().PieceFilePath); }
    // Verse 1 typed in the syllable window and kept with "Manuel".
    void typeVerse(const std::string& text) {
        w().menuItem(QString::fromUtf8("Mn_Hece"))->trigger();
        QWidget* d = tools().heceGir();
        childNamed<QLineEdit>(d, "HeceKutusu(1)")->setText(QString::fromStdString(text));
        QTest::mouseClick(childNamed<QPushButton>(d, "But_hece_manuel"), Qt::LeftButton);
    }
};

// Verses typed in the syllable window are an edit of the line like any other: the
// reminder lights, and leaving the line (the cross) or closing the program asks, and Yes
// stores them into the file.
void versesAreStoredOnYes(LineChanges& t, const std::function<void()>& leave) {
    t.editLine();
    ASSERT_FALSE(t.reminderShown());
    t.typeVerse("Ney le ri");
    EXPECT_EQ(t.line().Verses[0].trimmed(), "Ney le ri");
    EXPECT_TRUE(t.reminderShown());
    const std::string path = t.score().PieceFilePath;
    t.p.dialogs.shown.clear();
    t.p.dialogs.answers = {MsgAnswer::Yes};
    leave();
    ASSERT_FALSE(t.p.dialogs.shown.empty()) << "asked before the verse is left behind";
    LoadedPiece piece;
    ASSERT_TRUE(parsePieceBytes(readFile(path), piece).ok());
    EXPECT_EQ(piece.Lines[1].Verses[0].trimmed(), "Ney le ri");
}

TEST_F(LineChanges, VersesTypedInTheSyllableWindowAreStoredOnYesAtTheCross) {
    versesAreStoredOnYes(*this, [&] { w().Image2_Click(); });
}

TEST_F(LineChanges, VersesTypedInTheSyllableWindowAreStoredOnYesWhenTheProgramCloses) {
    versesAreStoredOnYes(*this, [&] { EXPECT_TRUE(w().closeWithReason(CloseReason::Program)); });
}

// After a note and then another change, "GERİ AL" takes back that change alone and
// "YİNELE" brings it back, whatever the change was.
TEST_F(LineChanges, UndoTakesBackTheLastChangeAloneAndRedoBringsItBack) {
    struct Change {
        const char* name;
        std::function<void(LineChanges&)> make;
    };
    const Change changes[] = {
        {"syllables linked automatically",
         [](LineChanges& t) {
             t.w().menuItem(QString::fromUtf8("Mn_Hece"))->trigger();
             QWidget* d = t.tools().heceGir();
             childNamed<QLineEdit>(d, "HeceKutusu(1)")->setText("Ah e ey le");
             QTest::mouseClick(childNamed<QPushButton>(d, "But_hece_otomatik"), Qt::LeftButton);
         }},
        {"an expression placed",
         [](LineChanges& t) {
             QTest::mouseClick(t.canvas()->findChild<QWidget*>(QString::fromUtf8("İfadeEtiketi(1)")),
                               Qt::LeftButton);
             QWidget* d = t.tools().ifade();
             childNamed<QLineEdit>(d, "İfadeKutusu")->setText("Ağır");
             QTest::mouseClick(childNamed<QPushButton>(d, "ifade_tamam_butonu"), Qt::LeftButton);
             t.pressAt({500, 20});
         }},
        {"an expression cleared",
         [](LineChanges& t) {
             QTest::mouseClick(t.canvas()->findChild<QWidget*>(QString::fromUtf8("İfadeEtiketi(2)")),
                               Qt::LeftButton);
             QWidget* d = t.tools().ifade();
             QTest::mouseClick(childNamed<QPushButton>(d, "ifade_sil_butonu"), Qt::LeftButton);
             QTest::mouseClick(childNamed<QPushButton>(d, "ifade_tamam_butonu"), Qt::LeftButton);
         }},
        {"the start-x slider", [](LineChanges& t) { t.p.find<QScrollBar>("HScroll1")->setValue(50); }},
        {"the start-x slider's thumb dragged",
         [](LineChanges& t) {
             auto* bar = t.p.find<QScrollBar>("HScroll1");
             bar->setSliderDown(true);
             for (int v : {45, 50, 55}) bar->setValue(v);
             bar->setSliderDown(false);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Line 1 holds an expression in slot 2, for the one that clears it.
        p.fillPiece(3);
        ExpressionRecord& x = score().line(1).Expressions[1];
        x.X = 300, x.Y = 20;
        x.Text.assign("Hızlı");
        x.Font.FontName.assign("DejaVu Sans");
        x.Font.FontSize = 10;
        w().Mn_SatırEdit_Click();
        canvas()->setFocus();
        // A bar line at the end, so that the note is written after it, outside any group.
        QTest::keyClick(canvas(), Qt::Key_Space);
        keypad(5);
        const LineRecord withTheNote = line();
        ASSERT_EQ(withTheNote.Count, score().line(1).Count + 2);
        c.make(*this);
        const LineRecord changed = line();
        ASSERT_FALSE(sameStoredContent(changed, withTheNote)) << "the change changed the line";
        button("Command26(0)");
        EXPECT_TRUE(sameStoredContent(line(), withTheNote)) << "the note stays, the change goes";
        button("Command26(1)");
        EXPECT_TRUE(sameStoredContent(line(), changed)) << "the change comes back";
        EXPECT_FALSE(p.find<QPushButton>("Command26(1)")->isEnabled());
        EXPECT_TRUE(reminderShown());
        p.dialogs.answers = {MsgAnswer::No};
        w().Image2_Click();
    }
}

// Notes moved with "taşı" and pasted after the last note: the paste is a step of its
// own, so undo and redo keep every note, and the store holds them all.
TEST_F(LineChanges, MovedNotesPastedAtTheEndSurviveUndoAndRedo) {
    editLine();
    const int count = line().Count;
    ASSERT_GE(count, 6);
    auto kinds = [&] {
        std::vector<int> k;
        for (int i = 1; i <= line().Count; ++i)
            k.push_back(line().Elements[static_cast<std::size_t>(i)].Kind);
        return k;
    };
    const std::vector<int> original = kinds();
    EXPECT_FALSE(p.find<QPushButton>("Command26(0)")->isEnabled());
    w().editor.SelectionFirst = 1, w().editor.SelectionLast = 3;
    button("Command22(2)");  // "taşı"
    ASSERT_TRUE(w().editor.PastePending);
    const std::vector<int> moved = kinds();
    ASSERT_EQ(static_cast<int>(moved.size()), count - 3);
    const ElementRecord& last = line().Elements[static_cast<std::size_t>(line().Count)];
    pressAt({std::min(last.X + last.Width + 20, 1000), 60});
    std::vector<int> pasted = moved;
    pasted.insert(pasted.end(), original.begin(), original.begin() + 3);
    ASSERT_EQ(kinds(), pasted);
    QTest::keyClick(canvas(), Qt::Key_Escape);

    button("Command26(0)");
    EXPECT_EQ(kinds(), moved) << "the paste alone is taken back";
    button("Command26(1)");
    EXPECT_EQ(kinds(), pasted);
    button("Command2");
    EXPECT_EQ(stored().Lines[1].Count, count);
}

// A paste is a change of its own on a line just shown, so "GERİ AL" can take it back.
TEST_F(LineChanges, APasteOnALineJustShownCanBeUndone) {
    p.fillPiece(3);
    w().Mn_SatırEdit_Click();
    w().editor.SelectionFirst = 1, w().editor.SelectionLast = 2;
    button("Command22(1)");  // "kop"
    EXPECT_FALSE(p.find<QPushButton>("Command26(0)")->isEnabled()) << "a copy changes nothing";
    EXPECT_FALSE(reminderShown());
    p.dialogs.answers = {MsgAnswer::No};
    p.find<QScrollBar>("VScroll1")->setValue(2);
    ASSERT_FALSE(p.find<QPushButton>("Command26(0)")->isEnabled());
    const int count = line().Count;
    pressAt({5, 60});
    ASSERT_EQ(line().Count, count + 2);
    EXPECT_TRUE(p.find<QPushButton>("Command26(0)")->isEnabled());
    button("Command26(0)");
    EXPECT_EQ(line().Count, count);
}

// "kop" copies notes without storing the line they come from: answered "Hayır" when the
// line is left, the edits made before the copy stay out of the piece and its file.
TEST_F(LineChanges, ACopyOfNotesStoresNothing) {
    editLine();
    const int count = score().line(1).Count;
    QTest::keyClick(canvas(), Qt::Key_Space);
    keypad(5);
    ASSERT_EQ(line().Count, count + 2);
    w().editor.SelectionFirst = 1, w().editor.SelectionLast = 2;
    button("Command22(1)");  // "kop"
    EXPECT_EQ(score().line(1).Count, count) << "the piece keeps the line as stored";
    QTest::keyClick(canvas(), Qt::Key_Escape);
    p.dialogs.answers = {MsgAnswer::No};
    w().Image2_Click();
    w().menuItem(QString::fromUtf8("Mn_kaydet"))->trigger();
    EXPECT_EQ(stored().Lines[1].Count, count);
}

// "Farklı kaydet" with edits of the line not yet stored writes them into the copy, as
// "Kaydet" of the File menu writes them; the piece stays bound to its own file.
TEST_F(LineChanges, SaveAsWritesTheEditsOfTheLineShownIntoTheCopy) {
    editLine();
    const int count = score().line(1).Count;
    QTest::keyClick(canvas(), Qt::Key_Space);
    keypad(5);
    ASSERT_TRUE(reminderShown());
    const std::string own = score().PieceFilePath;
    p.dialogs.files.push_back(p.path("kopya.EVD"));
    w().menuItem(QString::fromUtf8("Mn_farklı"))->trigger();
    EXPECT_EQ(score().PieceFilePath, own);
    EXPECT_FALSE(reminderShown()) << "the edits are in the piece now";
    LoadedPiece copy;
    ASSERT_TRUE(parsePieceBytes(readFile(p.path("kopya.EVD")), copy).ok());
    EXPECT_EQ(copy.Lines[1].Count, count + 2);
}

// After "Kaydet" the cursor is drawn where it stands: the element at the cursor shows in
// red, as after any change.
TEST_F(LineChanges, TheCursorIsDrawnAfterAStore) {
    editLine();
    canvas()->setFocus();
    QTest::keyClick(canvas(), Qt::Key_Home);
    QTest::keyClick(canvas(), Qt::Key_Right);
    const int cursor = w().editor.SelectedElement;
    ASSERT_GT(cursor, 1);
    const ElementRecord& e = line().Elements[static_cast<std::size_t>(cursor)];
    auto redPixels = [&] {
        const QImage& img = w().picture1Canvas().image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = std::max(0, e.X + e.XShift - 4); x < std::min(img.width(), e.X + e.XShift + 20); ++x)
                if ((img.pixel(x, y) & 0xffffff) == 0xff0000) ++n;
        return n;
    };
    ASSERT_GT(redPixels(), 10) << "the cursor before the store";
    button("Command2");
    EXPECT_GT(redPixels(), 10) << "and after it";
    EXPECT_EQ(w().editor.SelectedElement, cursor);
}

// A line of the piece changes only when it is stored: showing another line and storing
// it writes nothing into the line the chooser named before, whose laid-out x values in
// the file may differ from what this program's layout would give.
TEST_F(LineChanges, ALineIsWrittenOnlyWhenItIsStored) {
    p.fillPiece(14);
    LineRecord& first = score().line(1);
    for (int i = 1; i <= first.Count; ++i) first.Elements[static_cast<std::size_t>(i)].X += 7;
    const LineRecord firstAsFiled = first;
    ASSERT_TRUE(w().session().saveFile());
    p.newPiece("baska.EVD");
    p.dialogs.files.push_back(p.path("degisim.EVD"));
    w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    ASSERT_EQ(score().PieceFilePath, p.path("degisim.EVD"));

    w().session().pages().kendi = 12;
    w().Mn_SatırEdit_Click();
    ASSERT_EQ(w().lineEditor().line(), 12);
    button("Command2");
    w().Image2_Click();
    w().menuItem(QString::fromUtf8("Mn_kaydet"))->trigger();
    const LoadedPiece piece = stored();
    for (int i = 1; i <= firstAsFiled.Count; ++i) {
        const auto e = static_cast<std::size_t>(i);
        EXPECT_EQ(piece.Lines[1].Elements[e].X, firstAsFiled.Elements[e].X) << "element " << i;
        EXPECT_EQ(score().line(1).Elements[e].X, firstAsFiled.Elements[e].X) << "element " << i;
    }
    int pitched = 0;
    for (int i = 1; i <= piece.Lines[12].Count; ++i)
        pitched += piece.Lines[12].Elements[static_cast<std::size_t>(i)].PitchIndex > 0;
    EXPECT_GT(pitched, 0) << "the line shown was stored with its pitches";
}

// Every way out of the edit view asks about the line's edits before the page view shows:
// the cross, the lyric font of "Yazı tipleri" (chosen or cancelled), and the title and
// lyric dialogs' "TAMAM", whose page drawing leaves the edit view. Evet stores the edits
// into their line of the file, Hayır leaves it as stored; either way "!" goes out.
TEST_F(LineChanges, EveryWayOutOfTheEditViewAsksAboutTheEdits) {
    ScriptedFontPicker fonts;
    tools().fontPicker = &fonts;
    struct Way {
        const char* name;
        std::function<void(LineChanges&)> open;  // before the edit, in the page view
        std::function<void(LineChanges&)> leave;
    };
    const Way ways[] = {
        {"the cross", {}, [](LineChanges& t) { t.w().Image2_Click(); }},
        {"Yazı tipleri, Güfte, İptal",
         {},
         [&](LineChanges& t) {
             fonts.answers = {std::nullopt};
             t.w().menuItem(QString::fromUtf8("Mn_GüfteFontu"))->trigger();
         }},
        {"Yazı tipleri, Güfte, Tamam",
         {},
         [&](LineChanges& t) {
             fonts.answers = {FontChoice{"DejaVu Sans", 12, false, false}};
             t.w().menuItem(QString::fromUtf8("Mn_GüfteFontu"))->trigger();
         }},
        {"the title dialog's TAMAM", [](LineChanges& t) { t.tools().BaşlıkEtiketi1_DblClick(); },
         [](LineChanges& t) {
             QTest::mouseClick(childNamed<QPushButton>(t.tools().baslik(), "başlık_tamam_butonu"),
                               Qt::LeftButton);
         }},
        {"the lyric dialog's TAMAM", [](LineChanges& t) { t.tools().GüfteEtiketi_DblClick(1); },
         [](LineChanges& t) {
             QTest::mouseClick(childNamed<QPushButton>(t.tools().güfte(), "güfte_tamam_butonu"),
                               Qt::LeftButton);
         }},
    };
    p.fillPiece(3);
    for (const Way& way : ways) {
        for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
            SCOPED_TRACE(std::string(way.name) + (answer == MsgAnswer::Yes ? ", Evet" : ", Hayır"));
            if (way.open) way.open(*this);
            w().session().pages().kendi = 1;
            w().Mn_SatırEdit_Click();
            canvas()->setFocus();
            const int storedCount = stored().Lines[1].Count;
            QTest::keyClick(canvas(), Qt::Key_Delete);
            ASSERT_TRUE(reminderShown());
            p.dialogs.shown.clear();
            p.dialogs.answers = {answer};
            way.leave(*this);
            ASSERT_EQ(p.dialogs.shown.size(), 1u) << "asked once";
            EXPECT_EQ(p.dialogs.shown[0].title, "kayıt onayı");
            EXPECT_FALSE(p.find<QWidget>("sayfa")->isHidden()) << "the page view shows";
            EXPECT_TRUE(canvas()->isHidden());
            EXPECT_FALSE(reminderShown());
            EXPECT_FALSE(w().lineEditor().lineChanged());
            EXPECT_EQ(stored().Lines[1].Count, storedCount - (answer == MsgAnswer::Yes ? 1 : 0));
            // Whatever was left in the editor goes nowhere: a save writes the same line.
            w().menuItem(QString::fromUtf8("Mn_kaydet"))->trigger();
            EXPECT_EQ(stored().Lines[1].Count, storedCount - (answer == MsgAnswer::Yes ? 1 : 0));
        }
    }
}

// "Bu satırı göster" on the line already shown reads it again from the piece: its edits are
// asked about as another line's are, not dropped without a word.
TEST_F(LineChanges, ShowingTheLineShownAgainAsksAboutItsEdits) {
    editLine();
    const int storedCount = line().Count;
    QTest::keyClick(canvas(), Qt::Key_Delete);
    p.dialogs.shown.clear();
    p.dialogs.answers = {MsgAnswer::Yes};
    w().session().pages().kendi = 1;
    w().Mn_SatırEdit_Click();
    ASSERT_EQ(p.dialogs.shown.size(), 1u);
    EXPECT_EQ(p.dialogs.shown[0].title, "kayıt onayı");
    EXPECT_EQ(line().Count, storedCount - 1);
    EXPECT_EQ(stored().Lines[1].Count, storedCount - 1);
}

// An ornament moved with "Takının yerini değiştir" and the press that puts it down are one
// step: one "GERİ AL" brings it back where it was. "Kaydet" before the press stores it
// where it was, not lost.
TEST_F(LineChanges, AnOrnamentMovedIsOneStepAndStoringBeforeItsPressKeepsIt) {
    for (const bool storeFirst : {false, true}) {
        SCOPED_TRACE(storeFirst ? "Kaydet before the press" : "the press, then GERİ AL");
        editLine();
        w().session().lineEditor().change([&] {
            line().Elements[2].OrnamentCode = 20;
            line().Elements[2].OrnamentX = 2;
            line().Elements[2].OrnamentStep = 4;
        });
        button("Command2");
        const LineRecord before = line();
        const int slot = p.program->undo.UndoSlot;
        tools().showOrnamentMenu(2, QPoint(100, 100));
        tools().ornamentMenu()->findChild<QAction*>(QString::fromUtf8("Mn_TakıYerleşim"))->trigger();
        ASSERT_TRUE(w().editor.takıgezdir);
        EXPECT_EQ(p.program->undo.UndoSlot, slot) << "the choice is no step";
        if (storeFirst) {
            button("Command2");
            EXPECT_FALSE(w().editor.takıgezdir);
            EXPECT_EQ(stored().Lines[1].Elements[2].OrnamentCode, 20);
            EXPECT_TRUE(sameStoredContent(line(), before));
            continue;
        }
        pressAt({600, 30});
        EXPECT_EQ(line().Elements[2].OrnamentCode, 20);
        EXPECT_NE(line().Elements[2].OrnamentX, 2) << "put down at the press";
        button("Command26(0)");
        EXPECT_TRUE(sameStoredContent(line(), before)) << "one GERİ AL";
        EXPECT_EQ(line().Elements[2].OrnamentX, 2);
    }
}

// After "GERİ AL" and "YİNELE" the cursor is drawn where it stands, as after any change:
// the next note goes in after an element the user sees.
TEST_F(LineChanges, TheCursorIsDrawnAfterAnUndoAndARedo) {
    editLine();
    QTest::keyClick(canvas(), Qt::Key_Delete);
    QTest::keyClick(canvas(), Qt::Key_Delete);
    auto cursorIsRed = [&] {
        const int cursor = w().editor.SelectedElement;
        if (cursor < 1) return false;
        const ElementRecord& e = line().Elements[static_cast<std::size_t>(cursor)];
        const QImage& img = w().picture1Canvas().image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = std::max(0, e.X + e.XShift - 4); x < std::min(img.width(), e.X + e.XShift + 20); ++x)
                if ((img.pixel(x, y) & 0xffffff) == 0xff0000) ++n;
        return n > 10;
    };
    button("Command26(0)");
    EXPECT_TRUE(cursorIsRed()) << "after GERİ AL";
    button("Command26(1)");
    EXPECT_TRUE(cursorIsRed()) << "after YİNELE";
}

// A header font belongs to the piece, not to the line: chosen in the edit view it takes no
// step of the line and lights no "!", "GERİ AL" does not take it back, and every view
// draws every line in it at once: the edit canvas, the page's strip of the line and the
// row the page draws from. The closing question covers it as a change of the piece.
TEST_F(LineChanges, AHeaderFontIsAChangeOfThePieceDrawnEverywhereAtOnce) {
    struct Case {
        const char* item;
        FontChoice font;
        std::size_t record;
    };
    const Case cases[] = {
        {"Mn_UsulFontu", FontChoice{"DejaVu Sans", 30, true, false}, 5},
        {"Mn_hecefont", FontChoice{"DejaVu Serif", 16, true, true}, 2},
    };
    ScriptedFontPicker fonts;
    tools().fontPicker = &fonts;
    editLine();
    typeVerse("Ney le ri Ney le ri Ney le ri Ney le ri");
    button("Command2");
    ASSERT_FALSE(w().session().pieceChanged());
    const QImage& preview = w().canvases().önizleme.image();
    auto strip = [&] { return preview.copy(0, 0, preview.width(), kStripHeight); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QImage canvasBefore = w().picture1Canvas().image().copy();
        const QImage stripBefore = strip();
        const int slot = p.program->undo.UndoSlot;
        fonts.answers = {c.font};
        w().menuItem(QString::fromUtf8(c.item))->trigger();
        EXPECT_EQ(p.program->undo.UndoSlot, slot) << "no step of the line";
        EXPECT_FALSE(reminderShown());
        EXPECT_NE(w().picture1Canvas().image(), canvasBefore) << "the edit canvas in the new font";
        EXPECT_NE(strip(), stripBefore) << "the page's strip of the line in the new font";
        EXPECT_TRUE(sameStoredContent(score().line(1), line())) << "the row laid out as the line shown";
        EXPECT_TRUE(w().session().pieceChanged()) << "the closing question asks";
        // GERİ AL takes back the verse typed before, not the font.
        button("Command26(0)");
        EXPECT_EQ(fontChoiceOf(score().Header.Fonts[c.record]), c.font);
        button("Command26(1)");
        EXPECT_FALSE(reminderShown());
    }
    // Leaving the line asks nothing: the line is as stored, in the new fonts.
    p.dialogs.shown.clear();
    w().Image2_Click();
    EXPECT_TRUE(p.dialogs.shown.empty());
}

// "!" stays while the edits are not stored: its own click says what it means and leaves it.
TEST_F(LineChanges, TheMarkStaysLitWhileTheEditsAreNotStored) {
    editLine();
    QTest::keyClick(canvas(), Qt::Key_Delete);
    button("Command12");
    EXPECT_EQ(p.dialogs.shown.back().text,
              "Kaydetmezseniz satırda yapılan değişiklikler geçersiz olacaktır.");
    EXPECT_TRUE(reminderShown());
    button("Command2");
    EXPECT_FALSE(reminderShown());
}

// Line 1 of a seven-line piece, chosen from the page with "Bu satırı göster", gets a note,
// and the page view is composed again (the lyric font's dialog cancelled, its question
// answered Evet). Whatever the page view then draws (`draw`), the line in the editor keeps
// its content: "Kaydet" of the File menu writes the note into line 1, and line 7, the last
// line the page draws, stays as it was.
void editsOutliveThePageView(LineChanges& t, const std::function<void()>& draw) {
    t.p.fillPiece(7);
    t.p.dialogs.files.push_back(t.score().PieceFilePath);
    t.w().menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    const LineRows rows = t.score().LineTable;
    t.w().session().pages().kendi = 1;
    t.w().findChild<QAction*>(QString::fromUtf8("Mn_SatırEdit"))->trigger();
    t.canvas()->setFocus();
    QTest::keyClick(t.canvas(), Qt::Key_Space);
    t.keypad(5);
    ASSERT_TRUE(t.reminderShown());
    ASSERT_EQ(t.line().Count, rows[1].Count + 2);
    ScriptedFontPicker fonts;  // answers nothing: cancelled
    t.tools().fontPicker = &fonts;
    t.p.dialogs.answers = {MsgAnswer::Yes};
    t.w().menuItem(QString::fromUtf8("Mn_GüfteFontu"))->trigger();
    ASSERT_TRUE(t.p.find<QWidget>("sayfa")->isVisible());
    const LineRecord edited = t.line();

    draw();
    EXPECT_TRUE(t.line() == edited) << "the edited line keeps its content";
    t.w().menuItem(QString::fromUtf8("Mn_kaydet"))->trigger();
    const LoadedPiece file = t.stored();
    const LineRecord& first = file.Lines[1];
    ASSERT_EQ(first.Count, edited.Count);
    for (int i = 1; i <= edited.Count; ++i) {
        EXPECT_EQ(first.Elements[i].Kind, edited.Elements[i].Kind) << i;
        EXPECT_EQ(first.Elements[i].NoteValue, edited.Elements[i].NoteValue) << i;
        EXPECT_EQ(first.Elements[i].X, edited.Elements[i].X) << i;
    }
    EXPECT_TRUE(pack(file.Lines[7]) == pack(rows[7]));
}

// The line menu of the page: the notes of line `from` copied or moved onto line 5.
void notesOntoLineFive(LineChanges& t, const char* how, int from) {
    Pages& pages = t.w().session().pages();
    pages.kendi = static_cast<std::int16_t>(from);
    t.w().findChild<QAction*>(QString::fromUtf8(how))->trigger();
    pages.kendi = 5;
    emit t.w().findChild<QMenu*>("Mn_Kendi")->aboutToShow();
    t.p.dialogs.answers.push_back(MsgAnswer::Ok);  // line 5's own notes go
    t.w().findChild<QAction*>(QString::fromUtf8("Mn_SatıraYapıştır"))->trigger();
}

TEST_F(LineChanges, EditsLeftUnstoredOutliveTheJpgOfThePage) {
    editsOutliveThePageView(*this, [&] { button("but_JPG"); });
}

TEST_F(LineChanges, EditsLeftUnstoredOutliveTheBmpOfThePage) {
    editsOutliveThePageView(*this, [&] { button("but_PDF"); });
}

TEST_F(LineChanges, EditsLeftUnstoredOutliveNotesCopiedOntoAnotherLine) {
    editsOutliveThePageView(*this, [&] {
        notesOntoLineFive(*this, "Mn_SatırKopyala", 3);
        EXPECT_EQ(score().line(5).Count, score().line(3).Count);
    });
}

TEST_F(LineChanges, EditsLeftUnstoredOutliveNotesMovedOntoAnotherLine) {
    editsOutliveThePageView(*this, [&] {
        const int count = score().line(3).Count;
        notesOntoLineFive(*this, "Mn_SatırTaşı", 3);
        EXPECT_EQ(score().line(3).Count, 0);
        EXPECT_EQ(score().line(5).Count, count);
    });
}

// The disk under the program folder's undo file is full; the piece's file still goes in.
ssize_t undoFileFull(int fd, const void* data, std::size_t size, off_t offset) {
    std::error_code ec;
    const auto name = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    if (!ec && name.filename() == "temp.001") {
        errno = ENOSPC;
        return -1;
    }
    return ::pwrite(fd, data, size, offset);
}

// Three notes typed while the undo file cannot be written: the user is told once, in
// Turkish. "GERİ AL" is disabled, since the steps before the last note were lost, and a
// press on it does nothing. With room again the next note can be undone back to the line as
// the three notes left it, and no further; "Kaydet" stores the line shown.
TEST_F(LineChanges, OnAFullDiskUndoStopsAtTheLostStepsAndTheFirstNoteWithRoomAgainCanBeUndone) {
    editLine();
    const int before = line().Count;
    ASSERT_GT(before, 0);
    p.dialogs.shown.clear();
    auto* undo = p.find<QPushButton>("Command26(0)");
    // A bar line at the end, so that the notes are written after it.
    QTest::keyClick(canvas(), Qt::Key_Space);
    QImage typed;
    {
        WriteCallOverride full(undoFileFull);
        for (int i = 0; i < 3; ++i) keypad(5);
        ASSERT_EQ(line().Count, before + 4);
        ASSERT_EQ(p.dialogs.shown.size(), 1u);
        EXPECT_EQ(p.dialogs.shown[0].text,
                  "Geri alma dosyasına yazılamadı; yazılamayan adımlara geri dönülemez.\n\n\"" +
                      p.path("temp.001") + "\" yazılamadı: diskte yer kalmadı");
        EXPECT_TRUE(reminderShown());
        EXPECT_FALSE(undo->isEnabled());
        typed = canvas()->grab().toImage();
        QTest::mouseClick(undo, Qt::LeftButton);
        EXPECT_EQ(line().Count, before + 4);
        EXPECT_EQ(canvas()->grab().toImage(), typed);
    }
    keypad(3);
    ASSERT_EQ(line().Count, before + 5);
    EXPECT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(line().Count, before + 4);
    EXPECT_EQ(canvas()->grab().toImage(), typed);
    EXPECT_FALSE(undo->isEnabled()) << "the note before it was lost with the full disk";
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(line().Count, before + 4);
    EXPECT_EQ(p.dialogs.shown.size(), 1u) << "the failure is told once, and nothing else";
    EXPECT_TRUE(reminderShown());
    button("Command2");
    EXPECT_EQ(stored().Lines[1].Count, before + 4);
    EXPECT_FALSE(reminderShown());
}

}  // namespace
}  // namespace zelmor::testing
