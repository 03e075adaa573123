// The line editor driven through the real main window with key and mouse events: the
// keypad, the accidental keys, the pointer, the pen palette, the line menu, and undo
// after each change.

#include "app/edit_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "app/konfig.h"
#include "app/page_view.h"
#include "platform/qt_dialogs.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixed_lock_keys.h"

namespace zelmor::testing {
namespace {

// Each test starts the program on a new piece "duzen.EVD" with fixed lock keys and the line editor
// open. Its helpers send key and mouse events to the edit canvas "Picture1" and the pen strips,
// and read the line being edited. E(i) reads Elements[i] with i counted from 1: after the first
// keypad note, Count is 1 and the note is E(1).
class EditViewTest : public ::testing::Test {
  protected:
    // The lock keys are swapped in before the edit view opens, so the keypad acts the same
    // whatever Num Lock state the machine has.
    void SetUp() override {
        ASSERT_TRUE(p.start());
        p.newPiece("duzen.EVD");
        auto locks = std::make_unique<FixedLockKeys>();
        // A raw pointer is kept before the move so that a test can later switch numLock off. The
        // edit view owns the object from here on.
        locks_ = locks.get();
        w().editView().setLockKeys(std::move(locks));
        w().Mn_SatırEdit_Click();
        canvas = p.find<QWidget>("Picture1");
        canvas->setFocus();
        // The first synthetic move only brings the pointer into the window.
        QTest::mouseMove(canvas, at(0, 0));
        // Dialogs raised while starting and opening are dropped, so each test sees only the
        // dialogs its own actions bring up.
        p.dialogs.shown.clear();
    }
    ARAYUZ& w() { return p.window(); }
    Score& score() { return p.program->score; }
    // This is the line in the editor, not the stored one. score().line(n) reads what is kept in
    // the piece, and the two differ until "Command2" stores.
    LineRecord& line() { return score().CurrentLine; }
    ElementRecord& E(int i) { return line().Elements[static_cast<std::size_t>(i)]; }
    EditorState& ed() { return w().editor; }
    // Key_0 plus the digit with KeypadModifier, so keypad(5) is the keypad's 5. The same key
    // without the modifier writes no note (see TopRowDigitsAreNotKeypadNotes).
    void keypad(int digit) { QTest::keyClick(canvas, Qt::Key(Qt::Key_0 + digit), Qt::KeypadModifier); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(canvas, k, m); }
    // Canvas coordinates; the picture box has a 2-pixel border.
    QPoint at(int x, int y) const { return QPoint(x + 2, y + 2); }
    // The pointer is moved first so the editor's pointer position follows it as with a real mouse.
    // Then press and release happen at that same point.
    void click(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseMove(canvas, at(x, y));
        QTest::mousePress(canvas, b, {}, at(x, y));
        QTest::mouseRelease(canvas, b, {}, at(x, y));
    }
    // Strip coordinates are sent as they are, without the canvas border offset. Index 0 is
    // "Picture2(0)"; any other index is "Picture2(1)".
    void strip(int index, int x, int y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mouseClick(p.find<QWidget>(index == 0 ? "Picture2(0)" : "Picture2(1)"), b, m, QPoint(x, y));
    }
    // "Command26(0)" is the undo button. With nothing left to undo it is disabled, as the first
    // test checks.
    void undo() { p.find<QPushButton>("Command26(0)")->click(); }

    StartedProgram p;
    QWidget* canvas = nullptr;
    FixedLockKeys* locks_ = nullptr;
};

// Keypad 5 writes a quarter (value 4, width 12) at position 12. Ctrl+Down moves it an octave, 12 +
// 7 = 19. Keypad 3 then adds a sixteenth (value 16, width 18) on that position 19 with stem "d".
// Space adds bar line kind 43. Four undos take these back in reverse order, and the fourth empties
// the line.
TEST_F(EditViewTest, KeypadEntryWithValuesWidthsAndUndo) {
    keypad(5);
    ASSERT_EQ(line().Count, 1);
    EXPECT_EQ(E(1).Kind, 12);
    EXPECT_EQ(E(1).NoteValue, 4);
    EXPECT_EQ(E(1).Width, 12);
    EXPECT_EQ(ed().SelectedElement, 1);
    EXPECT_FALSE(p.find<QWidget>("Command12")->isHidden()) << "the reminder shows";
    key(Qt::Key_Down, Qt::ControlModifier);  // an octave lower: position 19, stem up
    EXPECT_EQ(E(1).Kind, 19);
    // The new note starts on the position the selected note was moved to, which is why E(2).Kind
    // is 19 and not 12.
    keypad(3);
    ASSERT_EQ(line().Count, 2);
    EXPECT_EQ(E(2).Kind, 19);
    EXPECT_EQ(E(2).NoteValue, 16);
    EXPECT_EQ(E(2).Width, 18);
    EXPECT_EQ(E(2).Stem.raw(), "d");
    key(Qt::Key_Space);
    EXPECT_EQ(E(3).Kind, 43);

    undo();
    EXPECT_EQ(line().Count, 2) << "undo takes the bar line away";
    undo();
    EXPECT_EQ(line().Count, 1);
    undo();
    EXPECT_EQ(E(1).Kind, 12) << "and the octave step";
    undo();
    EXPECT_EQ(line().Count, 0);
    EXPECT_FALSE(p.find<QWidget>("Command26(0)")->isEnabled());
}

// A top-row 5 writes nothing. A plain period sets the dot on the selected note, and the keypad
// period clears it again.
TEST_F(EditViewTest, TopRowDigitsAreNotKeypadNotes) {
    key(Qt::Key_5);
    EXPECT_EQ(line().Count, 0);
    keypad(5);
    key(Qt::Key_Period);
    EXPECT_EQ(E(1).Dot, 1);
    QTest::keyClick(canvas, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(E(1).Dot, 0);
}

// B steps the accidental through -5, -4, -1, 0. D steps it through 4, 5, 1, 0. N sets 15 outright.
TEST_F(EditViewTest, AccidentalCyclesAndNumLockReminder) {
    keypad(4);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_B);
        seen.push_back(E(1).AccidentalKoma);
    }
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_D);
        seen.push_back(E(1).AccidentalKoma);
    }
    key(Qt::Key_N);
    seen.push_back(E(1).AccidentalKoma);
    EXPECT_EQ(seen, (std::vector<int>{-5, -4, -1, 0, 4, 5, 1, 0, 15}));
    // Each key is one undo step: "GERİ AL" takes back the last accidental only.
    undo();
    EXPECT_EQ(E(1).AccidentalKoma, 0);
    // The second undo reaches the state before the last D, where the value was 1.
    undo();
    EXPECT_EQ(E(1).AccidentalKoma, 1);
    ASSERT_EQ(line().Count, 1);

    // The fixture's FixedLockKeys now reports Num Lock off. N still writes its accidental but also
    // shows the reminder message.
    locks_->numLock = false;
    key(Qt::Key_N);
    ASSERT_FALSE(p.dialogs.shown.empty());
    EXPECT_EQ(p.dialogs.shown.back().text, "NumLOCK tuşunu etkin hale getirin.");
    EXPECT_EQ(E(1).AccidentalKoma, 15) << "the key still acts";
}

// Pointer y in canvas pixels against the staff position the editor reports. Rows 70 and 72 both
// give 12 and row 73 gives 13, so the boundary lies between 72 and 73.
TEST_F(EditViewTest, PointerPositionAndPointers) {
    const std::pair<int, int> cases[] = {{25, 3}, {0, 1}, {70, 12}, {72, 12}, {73, 13}, {160, 29}};
    for (auto [y, pos] : cases) {
        QTest::mouseMove(canvas, at(300, y));
        EXPECT_EQ(ed().PointerPosition, pos) << y;
    }
    QTest::mouseMove(canvas, at(300, 60));
    EXPECT_EQ(w().editView().pointerName(), "target");
    // After the settings radio "Option8(3)" is checked, the pointer takes a note-name bitmap above
    // the staff and a cross cursor lower down, instead of the "target" pointer shown at y 60.
    w().konfig()->findChild<QRadioButton*>("Option8(3)")->setChecked(true);
    QTest::mouseMove(canvas, at(300, 26));
    EXPECT_EQ(w().editView().pointerName(), "fa");
    EXPECT_EQ(canvas->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseMove(canvas, at(300, 120));
    EXPECT_EQ(w().editView().pointerName(), "cross");
    EXPECT_EQ(canvas->cursor().shape(), Qt::CrossCursor);
}

// With MouseLedgerLines on, the pointer at position 5 draws dark rows at 40 and 50, and row 30
// stays light. The image is read in canvas coordinates, without the 2-pixel border that at() adds.
TEST_F(EditViewTest, LedgerLinesAtThePointer) {
    score().Header.MouseLedgerLines = kTrue;
    QTest::mouseMove(canvas, at(500, 35));  // position 5: lines at 50 and 40
    const QImage& img = w().picture1Canvas().image();
    EXPECT_LT(qGray(img.pixel(500, 40)), 128);
    EXPECT_LT(qGray(img.pixel(500, 50)), 128);
    EXPECT_GT(qGray(img.pixel(500, 30)), 128);
    QTest::mouseMove(canvas, at(500, 80));
    EXPECT_GT(qGray(w().picture1Canvas().image().pixel(500, 40)), 128) << "the canvas is restored first";
}

// Click entry: a quarter pen and a click at row 70 write kind 12. The layout then moves that note
// to the line start, so a later click left of its X inserts before it. The accidental strip fills
// PendingAccidental, and the next click uses it up.
TEST_F(EditViewTest, ClickEntryHitTestingAndPendingAccidentals) {
    strip(0, 100, 10);  // quarter
    EXPECT_EQ(ed().PenNoteValue, 4);
    click(300, 70);
    ASSERT_EQ(line().Count, 1);
    EXPECT_EQ(E(1).Kind, 12);
    EXPECT_EQ(E(1).NoteValue, 4);
    // The layout has moved it to the line's start; a click left of it goes before it.
    ASSERT_GT(E(1).X, 20);
    click(20, 100);
    ASSERT_EQ(line().Count, 2);
    EXPECT_EQ(E(1).Kind, 18) << "inserted before by its x";
    EXPECT_EQ(E(2).Kind, 12);

    // The drawing has laid the line out again; aim at the drawn centre of element 2.
    const int centre = E(2).X + E(2).XShift + E(2).Width / 2;
    // A Shift press gives -80 and the Ctrl press that follows gives -1280. The later press
    // overwrites the value rather than adding to it.
    strip(1, 30, 10, Qt::LeftButton, Qt::ShiftModifier);  // −5 with a natural in front
    EXPECT_EQ(ed().PendingAccidental, -80);
    strip(1, 30, 10, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(ed().PendingAccidental, -1280) << "a new press replaces the pending accidental";
    // 7 pixels from the drawn centre still hits element 2, so the accidental goes onto it without
    // a new note. The 8-pixel click further down misses and appends.
    click(centre + 7, 70);
    EXPECT_EQ(line().Count, 2);
    EXPECT_EQ(E(2).AccidentalKoma, -5);
    EXPECT_EQ(E(2).AccidentalInParens, kTrue);
    EXPECT_EQ(ed().PendingAccidental, 0);
    undo();
    EXPECT_EQ(E(2).AccidentalKoma, 0);

    strip(1, 200, 10);      // +4
    click(centre + 8, 70);  // 8 pixels away: a new note carrying the accidental
    ASSERT_EQ(line().Count, 3);
    EXPECT_EQ(E(3).AccidentalKoma, 4);
    EXPECT_EQ(E(2).AccidentalKoma, 0);
}

// The pen strips have three kinds of cells. A rest cell appends at once: kind 31, value 2, width
// 13. A right press on the bar-line cell only sets Pending, which Space then writes. The
// key-signature cell refuses until a makam is chosen from "List1".
TEST_F(EditViewTest, PenPaletteCellsAppendAndPend) {
    keypad(4);
    strip(0, 130, 50);  // half rest, appended at once
    ASSERT_EQ(line().Count, 2);
    EXPECT_EQ(E(2).Kind, 31);
    EXPECT_EQ(E(2).NoteValue, 2);
    EXPECT_EQ(E(2).Width, 13);
    strip(1, 170, 50, Qt::RightButton);  // dashed bar line, pending
    EXPECT_EQ(line().Count, 2);
    EXPECT_EQ(ed().Pending.Kind, 49);
    key(Qt::Key_Space);
    EXPECT_EQ(E(3).Kind, 49) << "Space writes the chosen bar line";
    // Both presses fall outside every cell. The line keeps 3 elements and no accidental becomes
    // pending.
    strip(0, 245, 50);  // outside every cell
    strip(1, 0, 10, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(line().Count, 3);
    EXPECT_EQ(ed().PendingAccidental, 0);
    // The key-signature cell needs a makam chosen in the list.
    strip(0, 190, 40);
    EXPECT_EQ(p.dialogs.shown.back().text, "bir makam seçin");
    auto* list1 = p.find<QListWidget>("List1");
    w().menuItem(QString::fromUtf8("Mn_donanım"))->trigger();
    EXPECT_TRUE(list1->isVisible());
    const auto rast = list1->findItems("RAST", Qt::MatchExactly);
    ASSERT_EQ(rast.size(), 1);
    // A press on the item chooses it. The list hides and the menu entry takes the makam's name as
    // its caption.
    QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, list1->visualItemRect(rast[0]).center());
    EXPECT_FALSE(list1->isVisible());
    EXPECT_EQ(w().menuItem(QString::fromUtf8("Mn_donanım"))->text(), "RAST");
    strip(0, 190, 40);
    // With RAST chosen, the cell appends kind 40 with SubCode 2, and a single undo removes it.
    EXPECT_EQ(E(4).Kind, 40);
    EXPECT_EQ(E(4).SubCode, 2);
    undo();
    EXPECT_EQ(line().Count, 3);
}

// In the "Option1(3)" mode a keypad digit only shows the mode message and writes nothing. Choosing
// "Option1(5)" on an empty line shows "satır boş" and leaves "Option1(7)" checked.
TEST_F(EditViewTest, ModesEndBarAndReminder) {
    p.find<QRadioButton>("Option1(3)")->click();
    keypad(4);
    EXPECT_EQ(p.dialogs.shown.back().text, "Kreşendo modundasınız.");
    EXPECT_EQ(line().Count, 0);
    p.find<QRadioButton>("Option1(5)")->click();
    EXPECT_EQ(p.dialogs.shown.back().text, "satır boş ! ");
    EXPECT_TRUE(p.find<QRadioButton>("Option1(7)")->isChecked());
    // The press at (22, 32) in the line-end window sets EndBar to 4. That change leaves the line
    // unstored, so the reminder "Command12" only warns and stays visible.
    QTest::mouseClick(p.find<QWidget>("SatırSonuPenceresi"), Qt::LeftButton, {}, QPoint(22, 32));
    EXPECT_EQ(line().EndBar, 4);
    p.find<QPushButton>("Command12")->click();
    EXPECT_EQ(p.dialogs.shown.back().text,
              "Kaydetmezseniz satırda yapılan değişiklikler geçersiz olacaktır.");
    EXPECT_FALSE(p.find<QWidget>("Command12")->isHidden()) << "the edits are still not stored";
    EXPECT_TRUE(p.window().lineEditor().lineChanged());
}

TEST_F(EditViewTest, DeleteKeyAndStoring) {
    for (int d : {4, 3, 3}) keypad(d);
    key(Qt::Key_Left);
    key(Qt::Key_Delete);
    ASSERT_EQ(line().Count, 2);
    EXPECT_EQ(ed().SelectedElement, 2);
    undo();
    EXPECT_EQ(line().Count, 3) << "Delete is one undo step";
    EXPECT_EQ(E(2).NoteValue, 16) << "the deleted note is back in its place";
    p.find<QPushButton>("Command2")->click();
    EXPECT_EQ(score().line(1).Count, 3);
    EXPECT_TRUE(p.find<QWidget>("Command12")->isHidden());
}

TEST_F(EditViewTest, LineMenuCopyMovePasteWithPassageMarks) {
    for (int n : {3, 4}) {
        LineRecord& l = score().line(n);
        l.Count = 2;
        l.Elements[1].Kind = static_cast<std::uint8_t>(n);
        l.Elements[1].NoteValue = 4;
        l.Elements[2].Kind = 43;
        l.PassageMarks[1][0] = static_cast<std::uint8_t>(10 + n);
    }
    auto* menu = w().findChild<QMenu*>("Mn_Kendi");
    auto action = [&](const char* name) { return w().findChild<QAction*>(QString::fromUtf8(name)); };
    Pages& pages = w().session().pages();
    // Emitting aboutToShow makes the menu recompute which entries are enabled. The lambda then
    // reports whether paste is offered.
    auto show = [&] {
        emit menu->aboutToShow();
        return action("Mn_SatıraYapıştır")->isEnabled();
    };
    EXPECT_FALSE(show());
    pages.kendi = 3;
    action("Mn_SatırKopyala")->trigger();
    EXPECT_TRUE(show());
    pages.kendi = 7;
    action("Mn_SatıraYapıştır")->trigger();
    EXPECT_EQ(score().line(7).Elements, score().line(3).Elements);
    EXPECT_EQ(score().line(7).PassageMarks[1][0], 0) << "a copy starts no passage";
    EXPECT_EQ(score().line(3).PassageMarks[1][0], 13);
    // The copy is used up by a single paste. Paste stays disabled until another copy or move.
    EXPECT_FALSE(show()) << "one paste per copy";

    pages.kendi = 4;
    action("Mn_SatırTaşı")->trigger();
    ASSERT_TRUE(show());
    action("Mn_SatıraYapıştır")->trigger();  // onto itself: nothing happens
    EXPECT_EQ(score().line(4).Count, 2);
    pages.kendi = 7;
    p.dialogs.answers.push_back(MsgAnswer::Ok);
    ASSERT_TRUE(show());
    action("Mn_SatıraYapıştır")->trigger();
    ASSERT_FALSE(p.dialogs.shown.empty());
    EXPECT_EQ(p.dialogs.shown.back().title, "yapıştırma onayı");
    EXPECT_EQ(score().line(7).Elements[1].Kind, 4);
    EXPECT_EQ(score().line(7).PassageMarks[1][0], 14) << "a moved line takes its passage along";
    EXPECT_EQ(score().line(4).Count, 0);
    EXPECT_EQ(score().line(4).PassageMarks[1][0], 0);

    // Opening the editor now loads line kendi = 7. Label4 shows its number and the edited line
    // holds the moved note.
    action("Mn_SatırEdit")->trigger();
    EXPECT_EQ(p.find<QLabel>("Label4")->text(), "7");
    EXPECT_EQ(line().Elements[1].Kind, 4);
}

}  // namespace
}  // namespace zelmor::testing

namespace zelmor::testing {
namespace {

// AccidentalKoma is set directly so the microtone overlay has a mark to draw. Each opening of
// "Mn_göster" redraws the line without overlays, and each overlay entry draws on that fresh image.
TEST_F(EditViewTest, OverlaysDrawOverAFreshLineOnly) {
    keypad(4);
    E(1).AccidentalKoma = 7;
    auto* menu = w().findChild<QMenu*>(QString::fromUtf8("Mn_göster"));
    // The comma operator emits first and copies afterwards. copy() is needed because image()
    // returns the canvas's live image, which the later calls redraw.
    const QImage clean = (emit menu->aboutToShow(), w().picture1Canvas().image().copy());
    w().menuItem("Mn_Microton")->trigger();
    const QImage marked = w().picture1Canvas().image().copy();
    EXPECT_NE(marked, clean);
    emit menu->aboutToShow();
    EXPECT_EQ(w().picture1Canvas().image(), clean) << "opening the menu draws the line afresh";
    w().menuItem("Mn_Kanallar")->trigger();
    // Kanallar starts from a freshly drawn line, so its image differs from the microtone one.
    EXPECT_NE(w().picture1Canvas().image(), marked);
}

}  // namespace
}  // namespace zelmor::testing

namespace zelmor::testing {
namespace {

// With WarningSounds off a click writes a note silently. With them on, a click at position 13
// beeps once at a steady pitch from StaffFrequencyTable[13][kStaffSteps] for 3000 frames. The >
// 100 check keeps an all-zero table from passing.
TEST_F(EditViewTest, AClickedNoteSoundsWhenWarningSoundsAreOn) {
    score().Header.WarningSounds = kFalse;
    p.beeps.clear();
    click(300, 70);
    EXPECT_TRUE(p.beeps.empty());
    score().Header.WarningSounds = kTrue;
    click(400, 75);  // position 13
    ASSERT_EQ(p.beeps.size(), 1u);
    const double f = p.program->pitch.StaffFrequencyTable[13][kStaffSteps];
    EXPECT_GT(f, 100.0);
    EXPECT_DOUBLE_EQ(p.beeps[0].f1, f);
    EXPECT_DOUBLE_EQ(p.beeps[0].f2, f);
    EXPECT_EQ(p.beeps[0].frames, 3000);
}

}  // namespace
}  // namespace zelmor::testing

namespace zelmor::testing {
namespace {

TEST_F(EditViewTest, LinePanelSlidersWriteTheEditedLineOnly) {
    keypad(4);
    // Snapshots are counted after the keypad note, so only the three slider changes below are
    // measured.
    const int snapshots = p.program->undo.UndoCount;
    const int storedStartX = score().line(1).StartX;
    p.find<QPushButton>("Command2")->click();
    ASSERT_FALSE(p.window().lineEditor().lineChanged());
    p.find<QScrollBar>("HScroll4")->setValue(3);
    p.find<QScrollBar>("HScroll1")->setValue(44);
    p.find<QScrollBar>("HeceSürgüsü")->setValue(90);
    EXPECT_EQ(line().GroupUnit, 3);
    EXPECT_EQ(line().StartX, 44);
    EXPECT_EQ(line().SyllableOffset, 90);
    EXPECT_EQ(score().line(1).StartX, storedStartX) << "not in the piece until stored";
    EXPECT_EQ(p.program->undo.UndoCount, snapshots + 3) << "each slider's change is one step";
    EXPECT_TRUE(p.window().lineEditor().lineChanged()) << "an unstored layout change is a change of the line";
    // Another line shows its own values, the group unit's too.
    p.dialogs.answers.push_back(MsgAnswer::No);
    p.find<QScrollBar>("VScroll1")->setValue(2);
    EXPECT_EQ(p.find<QScrollBar>("HScroll4")->value(), score().line(2).GroupUnit);
    EXPECT_EQ(line().SyllableOffset, score().line(2).SyllableOffset);
}

// The mode frame carries four radio buttons with their captions, each wide enough for its text.
// The print-scale names Option2 to Option4 each occur once in the window, inside the page view's
// "Çer_Baskı".
TEST_F(EditViewTest, ModeButtonsSayWhichRangeTheyChoose) {
    auto* frame = p.find<QGroupBox>("Frame4");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->title(), "    Mod penceresi    ");
    struct Case {
        const char* button;
        const char* caption;
    } cases[] = {{"Option1(7)", "Normal (yazım)"},
                 {"Option1(3)", "Kreşendo"},
                 {"Option1(4)", "Hece çizgisi"},
                 {"Option1(5)", "Dolap"}};
    for (const Case& c : cases) {
        auto* o = p.find<QRadioButton>(c.button);
        ASSERT_TRUE(o) << c.button;
        EXPECT_EQ(o->text(), QString::fromUtf8(c.caption)) << c.button;
        EXPECT_LE(o->sizeHint().width(), o->width()) << c.button << ": the caption is cut";
        EXPECT_TRUE(o->isVisible());
    }
    // The mode frame holds the four mode buttons and nothing else.
    EXPECT_EQ(frame->findChildren<QAbstractButton*>().size(), 4);
    // Option2..Option4 are the print-scale buttons of the page view, each one control.
    for (const char* name : {"Option2", "Option3", "Option4"}) {
        const auto all = w().findChildren<QWidget*>(name);
        ASSERT_EQ(all.size(), 1) << name;
        EXPECT_TRUE(qobject_cast<QRadioButton*>(all[0])) << name;
        EXPECT_EQ(all[0]->parentWidget()->objectName(), QString::fromUtf8("Çer_Baskı")) << name;
    }
}

// Three line sliders are checked for their ranges and steps: HScroll1 20..100 (2/10), HScroll2
// 800..1000 (1/20), HScroll3 0..50 (1/5). Then the end slider is pulled to 800 over four quarters.
TEST_F(EditViewTest, LineSlidersKeepTheLayoutsRanges) {
    struct Case {
        const char* name;
        int min, max, small, large;
    } cases[] = {{"HScroll1", 20, 100, 2, 10}, {"HScroll2", 800, 1000, 1, 20}, {"HScroll3", 0, 50, 1, 5}};
    for (const Case& c : cases) {
        auto* bar = p.find<QScrollBar>(c.name);
        EXPECT_EQ(bar->minimum(), c.min) << c.name;
        EXPECT_EQ(bar->maximum(), c.max) << c.name;
        EXPECT_EQ(bar->singleStep(), c.small) << c.name;
        EXPECT_EQ(bar->pageStep(), c.large) << c.name;
    }
    for (int d : {4, 4, 4, 4}) keypad(d);
    // Pulled to its left end, the end slider stops at 800 and the notes stay apart.
    auto* end = p.find<QScrollBar>("HScroll2");
    // The value is raised first so the move to the minimum is a real change whatever value it
    // started at. setValue clamps anything above 1000.
    end->setValue(end->value() + 100);
    end->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(line().EndX, 800);
    for (int i = 2; i <= 4; ++i) EXPECT_GE(E(i).X - E(i - 1).X, 20) << i;
    // The widget grab includes the border, hence x + 2 and y + 2. Pixels darker than 100 are
    // counted in a 12-pixel band from E(4).X + 2, over rows 20 to 169.
    const QImage img = canvas->grab().toImage();
    int ink = 0;
    for (int y = 20; y < 170; ++y)
        for (int x = E(4).X + 2; x < E(4).X + 14; ++x) ink += qGray(img.pixel(x + 2, y + 2)) < 100;
    EXPECT_GT(ink, 20) << "the last note is drawn at its own place";
}

TEST_F(EditViewTest, LayoutChangesAskBeforeTheEditViewIsLeft) {
    for (int d : {4, 3, 4}) keypad(d);
    // step returns a closure that adds one single step to the named slider, so each case changes
    // the value by its slider's smallest step.
    auto step = [this](const char* name) {
        return
            [this, name] { p.find<QScrollBar>(name)->triggerAction(QAbstractSlider::SliderSingleStepAdd); };
    };
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"HScroll1", step("HScroll1")},
        {"HScroll2", step("HScroll2")},
        {"HScroll3", step("HScroll3")},
        {"HScroll4", step("HScroll4")},
        {"HeceSürgüsü", step("HeceSürgüsü")},
        {"end bar",
         [this] {
             QTest::mouseClick(p.find<QWidget>("SatırSonuPenceresi"), Qt::LeftButton, {}, QPoint(22, 32));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Storing first means every case starts from a line identical to the kept one, with the
        // reminder hidden.
        p.find<QPushButton>("Command2")->click();  // stored: nothing to ask
        ASSERT_TRUE(p.find<QWidget>("Command12")->isHidden());
        // A copy by value, so the comparison below sees whether the action changed anything.
        const LineRecord stored = line();
        c.act();
        ASSERT_NE(line(), stored) << "the action changes the line";
        EXPECT_TRUE(p.find<QWidget>("Command12")->isVisible()) << "the reminder shows";
        p.dialogs.shown.clear();
        p.dialogs.answers.push_back(MsgAnswer::Yes);
        QTest::mouseClick(p.find<QWidget>("Image2"), Qt::LeftButton);
        ASSERT_FALSE(p.dialogs.shown.empty()) << "leaving asks";
        EXPECT_EQ(p.dialogs.shown.back().title, "kayıt onayı");
        const LineRecord& kept = score().line(1);
        EXPECT_TRUE(kept.StartX == line().StartX && kept.EndX == line().EndX &&
                    kept.MaxSpacing == line().MaxSpacing && kept.GroupUnit == line().GroupUnit &&
                    kept.SyllableOffset == line().SyllableOffset && kept.EndBar == line().EndBar)
            << "Yes stores the change";
        // "Image2" left the edit view, so it is opened again before the next case.
        w().Mn_SatırEdit_Click();
    }
}

// With the reminder showing, at least 7 direct children of "Frame6" are visible. Each lies inside
// the frame, and no two overlap.
TEST_F(EditViewTest, LinePanelControlsLieSideBySide) {
    keypad(4);  // the reminder shows
    QWidget* frame = p.find<QWidget>("Frame6");
    ASSERT_TRUE(p.find<QWidget>("Command7")) << "the line's play button";
    std::vector<QWidget*> shown;
    for (QWidget* c : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible()) shown.push_back(c);
    ASSERT_GE(shown.size(), 7u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(frame->rect().contains(shown[i]->geometry())) << shown[i]->objectName().toStdString();
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " and " << shown[j]->objectName().toStdString();
    }
    // The loaded line's number is there to read.
    auto* label4 = p.find<QLabel>("Label4");
    EXPECT_EQ(label4->text(), "1");
    EXPECT_LE(label4->sizeHint().width(), label4->width());
}

// The "Donanım" and "Usul" lists go away as a list box over the window does: a press on
// an item chooses it, a press elsewhere or Esc only takes the list away (and writes
// nothing into the line), a press on the list's scroll bar scrolls it. Once gone, the
// window shows what it showed before the list.
TEST_F(EditViewTest, ThePickListsGoAwayOnAPressAndOnEsc) {
    // One pick list: its widget name, the menu entry that opens it, and an item it holds.
    struct List {
        const char* name;
        const char* menu;
        const char* item;
    };
    // One way of ending the list. chooses says whether the item should become the menu caption;
    // hides says whether the list should be gone afterwards.
    struct Way {
        const char* how;
        std::function<void(QListWidget*, QListWidgetItem*)> act;
        bool chooses, hides;
    };
    const Way ways[] = {
        {"press on an item",
         [](QListWidget* l, QListWidgetItem* it) {
             QTest::mousePress(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(it).center());
         },
         true, true},
        {"press on the edit canvas", [&](QListWidget*, QListWidgetItem*) { click(300, 60); }, false, true},
        {"press on an empty spot of the window",
         [&](QListWidget*, QListWidgetItem*) {
             QTest::mousePress(w().centralWidget(), Qt::LeftButton, {}, QPoint(1300, 740));
         },
         false, true},
        {"Esc", [&](QListWidget*, QListWidgetItem*) { key(Qt::Key_Escape); }, false, true},
        {"press on its scroll bar",
         [](QListWidget* l, QListWidgetItem*) {
             // The bar is reset to 0 so a click near its lower end must scroll it. The check below
             // then finds a value above 0.
             QScrollBar* bar = l->verticalScrollBar();
             bar->setValue(0);
             QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
         },
         false, false},
    };
    // Grabbed before the list opens, so a hidden list can be checked against the window exactly as
    // it was.
    QWidget* surface = w().centralWidget();
    for (const List& l : {List{"List1", "Mn_donanım", "HICAZ"}, List{"List2", "Mn_Usul", "4/4 sofyan-2"}}) {
        auto* list = p.find<QListWidget>(l.name);
        QAction* menu = w().menuItem(QString::fromUtf8(l.menu));
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(l.name) + ": " + way.how);
            const QString caption = menu->text();
            const int count = line().Count;
            const QImage without = surface->grab().toImage();
            menu->trigger();
            ASSERT_TRUE(list->isVisible());
            const auto items = list->findItems(QString::fromUtf8(l.item), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            // The item is scrolled into view so the press on its rect lands on it.
            list->scrollToItem(items[0]);
            way.act(list, items[0]);
            EXPECT_EQ(list->isVisible(), !way.hides);
            EXPECT_EQ(menu->text(), way.chooses ? QString::fromUtf8(l.item) : caption);
            EXPECT_EQ(line().Count, count) << "nothing is written into the line";
            if (way.chooses) {
                EXPECT_EQ(list->currentItem(), items[0]);
            }
            if (way.hides) {
                EXPECT_EQ(surface->grab().toImage(), without);
            } else {
                EXPECT_GT(list->verticalScrollBar()->value(), 0);
            }
            // Hidden by hand so the next way starts with the list closed, including after the
            // scroll-bar case that leaves it open.
            list->hide();
        }
    }
}

// BAYATI has no dotted capital, so its first inked row marks the top of plain capitals. KÜRDI,
// DÜGAH and HÜMAYUN must have ink at least two rows higher, but not on the item's top row.
TEST_F(EditViewTest, PickListsShowTheDotsOfTurkishCapitals) {
    w().menuItem(QString::fromUtf8("Mn_donanım"))->trigger();
    auto* list = p.find<QListWidget>("List1");
    ASSERT_TRUE(list->isVisible());
    // The selection is cleared so no highlight darkens an item's pixels before the grab.
    list->clearSelection();
    const QImage img = list->viewport()->grab().toImage();
    // The first row of ink in an item, counted from the item's top; -1 for none.
    auto topInk = [&](const char* text) {
        const auto items = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1) << text;
        const QRect r = list->visualItemRect(items.at(0));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right() && x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 110) return y - r.top();
        return -1;
    };
    const int capitals = topInk("BAYATI");
    ASSERT_GE(capitals, 0);
    for (const char* dotted : {"KÜRDI", "DÜGAH", "HÜMAYUN"}) {
        const int top = topInk(dotted);
        EXPECT_LT(top, capitals - 1) << dotted << ": the dots above the capital show";
        EXPECT_GT(top, 0) << dotted << ": and are not cut at the item's edge";
    }
}

// Carriage returns in dialog text must become line breaks. "?\r\rİlk" gives an empty line, so the
// text splits into 5 lines: the question, the blank, and the three answers.
TEST(PlatformDialogs, CarriageReturnsBreakTheShownText) {
    const std::string question =
        "notalar farklı, hangisi doğru ?\r\rİlk nota doğru ise 1 girin.\rOrta nota doğru ise 2 girin.\rSon "
        "nota doğru ise 3 girin.";
    for (bool input : {true, false}) {
        SCOPED_TRACE(input);
        QtDialogs dialogs;
        QString seen;
        int height = 0, lineHeight = 0;
        QTimer poll;
        // inputBox and message block in the dialog's own event loop. This timer fires inside that
        // loop every 10 ms, reads the label and rejects the dialog so the call returns.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->text().contains("hangisi")) {
                    seen = l->text();
                    height = l->height();
                    lineHeight = l->fontMetrics().height();
                }
            d->reject();
        });
        poll.start(10);
        if (input)
            dialogs.inputBox(question, "Zelmor", "");
        else
            dialogs.message(question, MsgButtons::Ok, MsgIcon::None, "Zelmor");
        poll.stop();
        EXPECT_EQ(seen.split('\n').size(), 5) << seen.toStdString();
        EXPECT_FALSE(seen.contains('\r'));
        // Four line heights or more show that the lines are laid out one below another and not run
        // together.
        EXPECT_GE(height, 4 * lineHeight) << "shown as lines, not as one long line";
    }
}

}  // namespace
}  // namespace zelmor::testing
