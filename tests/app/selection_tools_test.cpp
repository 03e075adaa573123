// The right button, the selection toolbar, paste, the element palette and the group
// keys driven through the real main window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/edit_view.h"
#include "app/page_view.h"
#include "draw/line_scale.h"
#include "edit/quick_corrections.h"
#include "model/piece_file.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixed_lock_keys.h"

namespace zelmor::testing {
namespace {

class SelectionToolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(p.start());
        p.newPiece("secim.EVD");
        w().editView().setLockKeys(std::make_unique<FixedLockKeys>());
        w().Mn_SatırEdit_Click();
        canvas = p.find<QWidget>("Picture1");
        canvas->setFocus();
        QTest::mouseMove(canvas, at(0, 0));
        for (int i = 0; i < 4; ++i) QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);  // four eighths
        p.dialogs.shown.clear();
    }
    ARAYUZ& w() { return p.window(); }
    LineRecord& line() { return p.program->score.CurrentLine; }
    ElementRecord& E(int i) { return line().Elements[static_cast<std::size_t>(i)]; }
    QPoint at(double x, double y) const { return QPoint(static_cast<int>(x) + 2, static_cast<int>(y) + 2); }
    double mid(int i) { return E(i).X + E(i).XShift + E(i).Width / 2.0; }
    void rightDrag(double x1, double x2) {
        QTest::mouseMove(canvas, at(x1, 80));
        QTest::mousePress(canvas, Qt::RightButton, {}, at(x1, 80));
        QTest::mouseMove(canvas, at(x2, 80));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, at(x2, 80));
    }

    // The canvas as the window shows it, in canvas coordinates (the 2-pixel border cut off).
    QImage shown() {
        const QImage g = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return g.copy(2, 2, g.width() - 4, g.height() - 4);
    }
    static bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
    static bool isDark(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }
    static int count(const QImage& img, QRect r, bool (*test)(QRgb)) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += test(img.pixel(x, y));
        return n;
    }
    // The five staff lines across the canvas: what a blank canvas lacks.
    static bool staffShown(const QImage& img) {
        for (int y : {60, 70, 80, 90, 100})
            if (count(img, QRect(300, y - 1, 400, 3), isDark) < 300) return false;
        return true;
    }
    void leftDrag(double x1, double y1, double x2, double y2) {
        QTest::mouseMove(canvas, at(x1, y1));
        QTest::mousePress(canvas, Qt::LeftButton, {}, at(x1, y1));
        QTest::mouseMove(canvas, at((x1 + x2) / 2, (y1 + y2) / 2));
        QTest::mouseMove(canvas, at(x2, y2));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(x2, y2));
    }

    StartedProgram p;
    QWidget* canvas = nullptr;
};

TEST_F(SelectionToolsTest, SelectionBoxIsAnOutlineThatStaysWhileThePointerMoves) {
    // Ledger lines at the pointer put the kept canvas back on every move.
    p.program->score.Header.MouseLedgerLines = kTrue;
    // A dotted note leaves the canvas's fill solid, as many marks do.
    E(2).Dot = 1;
    w().redrawCurrentLine();
    rightDrag(mid(1), mid(3));
    const int x1 = E(1).X + E(1).XShift - 3, x2 = E(3).X + E(3).XShift + 12 + 3;
    auto boxShown = [&](const QImage& img) {
        const int midX = (x1 + x2) / 2;
        return isRed(img.pixel(midX, 10)) && isRed(img.pixel(midX, 190)) && isRed(img.pixel(x1, 120)) &&
               isRed(img.pixel(x2, 120));
    };
    QImage img = shown();
    ASSERT_TRUE(boxShown(img));
    // Inside: the notes and the staff, on the canvas's own light ground.
    const QRect inside(x1 + 1, 11, x2 - x1 - 1, 179);
    const int dark = count(img, inside, isDark);
    EXPECT_GT(dark, 100) << "the notes show through";
    EXPECT_LT(dark, inside.width() * inside.height() / 4) << "the box is not filled";
    for (int x : {static_cast<int>(mid(4)) + 40, 700, 300}) {
        QTest::mouseMove(canvas, at(x, 40));
        EXPECT_TRUE(boxShown(shown())) << "after a move to x " << x;
    }
}

// Small notes have heads half as wide (6 pixels), and their stems stand at the heads' right
// edge: the beam over them and the box around them follow their own heads.
TEST_F(SelectionToolsTest, SmallNotesAreBeamedAndBoxedByTheirOwnHeads) {
    // A low note and two high ones, stems up, the middle one small: the beam rises to the
    // right, and the middle note's stem would be the shortest.
    E(1).Kind = 26, E(2).Kind = 16, E(3).Kind = 16;
    E(2).NoteSize = 15;
    w().redrawCurrentLine();
    w().editor.SelectedElement = 3;
    QTest::keyClick(canvas, Qt::Key_3);
    ASSERT_EQ(E(1).BeamMarker, 1);
    ASSERT_EQ(E(3).BeamMarker, 3);
    ASSERT_TRUE(stemUp(E(2)));
    const int smallHead = 6, headY = 90;  // staff position 16
    const int stemX = E(2).X + E(2).XShift + smallHead - 1;
    const QImage beamed = shown();
    ASSERT_TRUE(isDark(beamed.pixel(stemX, headY - 5))) << "the small note's stem";
    int top = headY - 5;
    while (top > 0 && isDark(beamed.pixel(stemX, top - 1))) --top;
    EXPECT_EQ(headY - top, static_cast<int>(kStemLength)) << "the beam meets the stem at the standard length";

    // The box keeps 3 pixels either side of the heads it holds.
    rightDrag(mid(1), mid(2));
    const QImage boxed = shown();
    const int right = E(2).X + E(2).XShift + smallHead + 3;
    EXPECT_TRUE(isRed(boxed.pixel(right, 120)));
    EXPECT_EQ(count(boxed, QRect(right + 1, 20, 12, 160), isRed), 0);
}

TEST_F(SelectionToolsTest, CopyMoveAndEveryPasteLeaveTheLineOnTheCanvas) {
    const LineRecord start = line();
    for (const char* button : {"Command22(1)", "Command22(2)"}) {
        SCOPED_TRACE(button);
        line() = start;
        w().redrawCurrentLine();
        rightDrag(mid(1), mid(2));
        p.find<QPushButton>(button)->click();
        ASSERT_TRUE(w().editor.PastePending);
        EXPECT_TRUE(staffShown(shown())) << "after the button";
        for (int paste = 0; paste < 2; ++paste) {
            const int n = line().Count;
            const ElementRecord& last = E(n);
            const double behind = last.X + last.Width + 20;
            QTest::mouseMove(canvas, at(behind, 80));
            QTest::mouseClick(canvas, Qt::LeftButton, {}, at(behind, 80));
            ASSERT_EQ(line().Count, n + 2);
            const QImage img = shown();
            EXPECT_TRUE(staffShown(img)) << "after paste " << paste;
            // The pasted notes are drawn where they went.
            const ElementRecord& pasted = E(n + 2);
            EXPECT_GT(count(img, QRect(pasted.X + pasted.XShift, 20, pasted.Width, 150), isDark), 20);
        }
        w().Form_KeyPress(27);
    }
}

TEST_F(SelectionToolsTest, RepeatBracketRangeIsPreviewedAndARefusedOneLeavesNoPreview) {
    p.find<QRadioButton>("Option1(5)")->click();
    // From between the first two notes to beyond the last: elements 2..4, a red bracket.
    leftDrag(mid(1) + 3, 40, E(4).X + 40, 30);
    ASSERT_TRUE(p.find<QWidget>("Frame7")->isVisible());
    EXPECT_EQ(w().editor.SelectionFirst, 2);
    EXPECT_EQ(w().editor.SelectionLast, 4);
    const int px = static_cast<int>(w().editor.PressX), rx = static_cast<int>(w().editor.ReleaseX);
    QImage img = shown();
    EXPECT_TRUE(isRed(img.pixel((px + rx) / 2, 30))) << "the top line";
    EXPECT_TRUE(isRed(img.pixel(px, 35))) << "the left leg";
    EXPECT_TRUE(isRed(img.pixel(rx, 35))) << "the right leg";
    // Above the stem-down notes nothing else is red.
    const QRect above(0, 25, 1003, 17);
    p.find<QPushButton>("Command4(5)")->click();  // dropped
    EXPECT_EQ(count(shown(), above, isRed), 0);

    // From left of the line's first axis: the bracket comes from the previous line, so
    // its left leg, red while dragging, is white once the range is chosen.
    leftDrag(5, 40, mid(3) + 3, 30);
    ASSERT_TRUE(p.find<QWidget>("Frame7")->isVisible());
    EXPECT_EQ(w().editor.SelectionFirst, 1);
    img = shown();
    EXPECT_TRUE(isRed(img.pixel(static_cast<int>(mid(2)), 30))) << "the top line";
    EXPECT_FALSE(isRed(img.pixel(5, 35))) << "no left leg";
    p.find<QPushButton>("Command4(5)")->click();

    // Within one element: refused, and the red drawn while dragging is gone.
    leftDrag(mid(1) + 3, 40, mid(2) + 3, 30);
    EXPECT_FALSE(p.find<QWidget>("Frame7")->isVisible());
    EXPECT_EQ(p.find<QLabel>("Label7")->text().trimmed(),
              QString::fromUtf8("tek eleman üzerine dolap konulamaz."));
    EXPECT_EQ(count(shown(), above, isRed), 0);
}

TEST_F(SelectionToolsTest, DigitKeyBeamsTheNotesBeforeTheCursor) {
    QTest::keyClick(canvas, Qt::Key_3);
    EXPECT_EQ(E(2).BeamMarker, 1);
    EXPECT_EQ(E(4).BeamMarker, 3);
    EXPECT_EQ(E(2).BeamJoinCode, 0);
}

TEST_F(SelectionToolsTest, RightDragShowsTheToolbarAndItsSlurButtonSlurs) {
    rightDrag(mid(1), mid(3));
    EXPECT_EQ(w().editor.SelectionFirst, 1);
    EXPECT_EQ(w().editor.SelectionLast, 3);
    ASSERT_TRUE(p.find<QWidget>("Frame9")->isVisible());
    EXPECT_TRUE(p.find<QPushButton>("Command22(0)")->isEnabled());
    p.find<QPushButton>("Command22(4)")->click();
    EXPECT_EQ(E(1).Slur[0].Marker, 1);
    EXPECT_EQ(E(3).Slur[0].Marker, 3);
    EXPECT_FALSE(p.find<QWidget>("Frame9")->isVisible());
}

// The edit canvas's last column, x 1002, is where the line ends: a right drag released
// there selects up to the last element. One pixel further, on the canvas's border, the
// release finds no end element and is refused.
TEST_F(SelectionToolsTest, RightDragToTheCanvasRightEdgeSelectsUpToTheLastElement) {
    QWidget* toolbar = p.find<QWidget>("Frame9");
    rightDrag(mid(1), 1003);
    EXPECT_EQ(p.find<QLabel>("Label7")->text().trimmed(), QString::fromUtf8("tekrar deneyin..."));
    EXPECT_FALSE(toolbar->isVisible());

    rightDrag(mid(1), 1002);
    ASSERT_TRUE(toolbar->isVisible());
    EXPECT_EQ(w().editor.SelectionFirst, 1);
    EXPECT_EQ(w().editor.SelectionLast, 4);
    // The red box closes just right of the last note's head.
    const int x2 = E(4).X + E(4).XShift + 12 + 3;
    const QImage img = shown();
    EXPECT_TRUE(isRed(img.pixel(x2, 120)));
    EXPECT_FALSE(isRed(img.pixel(x2 + 20, 120)));
}

TEST_F(SelectionToolsTest, RubberBandIsADashedUnfilledRedOutline) {
    const int x1 = static_cast<int>(mid(1)), x2 = static_cast<int>(mid(3));
    QTest::mouseMove(canvas, at(x1, 80));
    QTest::mousePress(canvas, Qt::RightButton, {}, at(x1, 80));
    QTest::mouseMove(canvas, at(x2, 80));
    const QImage img = w().picture1Canvas().image().copy();
    QTest::mouseRelease(canvas, Qt::RightButton, {}, at(x2, 80));
    const QRgb red = qRgb(255, 0, 0);
    auto redAt = [&](int x, int y) { return (img.pixel(x, y) & 0xffffff) == (red & 0xffffff); };
    int onTop = 0, offTop = 0, onLeft = 0, offLeft = 0;
    for (int x = x1 + 2; x < x2 - 2; ++x) (redAt(x, 10) ? onTop : offTop)++;
    for (int y = 20; y < 170; ++y) (redAt(x1, y) ? onLeft : offLeft)++;
    // A dash pattern: both the top and the left edge alternate ink and gaps.
    EXPECT_GT(onTop, 0);
    EXPECT_GT(offTop, 0);
    EXPECT_GT(onLeft, 20);
    EXPECT_GT(offLeft, 10);
    EXPECT_TRUE(redAt(x2, 100) || redAt(x2, 101) || redAt(x2, 102));  // right edge at the pointer
    EXPECT_FALSE(redAt((x1 + x2) / 2, 5));                            // nothing above the band
    EXPECT_FALSE(redAt((x1 + x2) / 2, 185));                          // nor below it
}

TEST_F(SelectionToolsTest, ChosenCrescendoRangeIsPreviewedAsALightGreyHairpin) {
    p.find<QRadioButton>("Option1(3)")->click();
    struct Case {
        int from, to;
        bool opens;  // mouth at the right
    };
    for (const Case c : {Case{1, 3, true}, Case{3, 1, false}}) {
        SCOPED_TRACE(c.from);
        w().redrawCurrentLine();
        QTest::mouseMove(canvas, at(mid(c.from), 80));
        QTest::mousePress(canvas, Qt::LeftButton, {}, at(mid(c.from), 80));
        QTest::mouseMove(canvas, at(mid(c.to), 80));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(mid(c.to), 80));
        ASSERT_TRUE(p.find<QWidget>("Frame1")->isVisible());
        const QImage img = w().picture1Canvas().image();
        const auto greyNear = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                if ((img.pixel(x, y + dy) & 0xffffff) == 0xc0c0c0) return true;
            return false;
        };
        const int a = static_cast<int>(w().editor.PressX), b = static_cast<int>(w().editor.ReleaseX);
        const int y0 = 86;  // six pixels below the release
        // The point sits on y0 at one end, the 12-pixel mouth at the other.
        const int point = c.opens ? a : b, mouth = c.opens ? b : a;
        EXPECT_TRUE(greyNear(point, y0));
        EXPECT_TRUE(greyNear(mouth, y0 - 6));
        EXPECT_TRUE(greyNear(mouth, y0 + 6));
        EXPECT_FALSE(greyNear(mouth, y0));
        EXPECT_TRUE(greyNear((a + b) / 2, y0 - 3));
        EXPECT_TRUE(greyNear((a + b) / 2, y0 + 3));
        p.find<QPushButton>("Command6")->click();  // drop it
    }
}

TEST_F(SelectionToolsTest, PaletteOpensBesideTheClickedElement) {
    // Staff positions 12 (y 70, high: palette at the bottom) and 20 (y 110: at the top);
    // an element shifted to x 600 gets the palette on its left.
    struct Case {
        int kind;
        bool far, bottom;
    };
    QWidget* palette = p.find<QWidget>("Picture4");
    const QPoint canvasAt = canvas->mapTo(palette->parentWidget(), QPoint(0, 0));
    for (const Case c :
         {Case{12, false, true}, Case{20, false, false}, Case{20, true, false}, Case{12, true, true}}) {
        SCOPED_TRACE(c.kind * 10 + c.far);
        E(2).Kind = static_cast<std::uint8_t>(c.kind);
        E(2).XShift = 0;
        w().redrawCurrentLine();
        if (c.far) {
            // Pushed right past its neighbours; the click must land on it alone.
            E(2).XShift = static_cast<std::int16_t>(600 - E(2).X);
            E(3).XShift = E(4).XShift = E(2).XShift;
            E(3).XShift += 40;
            E(4).XShift += 80;
        } else {
            E(3).XShift = E(4).XShift = 0;
        }
        w().redrawCurrentLine();
        QTest::mousePress(canvas, Qt::RightButton, {}, at(mid(2), 80));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, at(mid(2) + 1, 80));
        ASSERT_TRUE(palette->isVisible());
        ASSERT_EQ(w().editor.secim, 2);
        const int x = E(2).X + E(2).XShift;
        ASSERT_EQ(x >= 504, c.far);
        const QRect g = palette->geometry();
        EXPECT_EQ(g.top() - canvasAt.y(), c.bottom ? canvas->height() - g.height() : 1);
        EXPECT_EQ(g.left() - canvasAt.x(), c.far ? x - g.width() : x);
        EXPECT_EQ(w().drawingState().ElementDrawX, x);
        EXPECT_EQ(w().drawingState().ElementDrawY, (c.kind / 2 - 5) * 10 + 60);
        palette->hide();
    }
}

TEST_F(SelectionToolsTest, QuickCorrectionButtonsChangeTheRightClickedNote) {
    QSignalSpy komas(w().menuItem("Mn_Microton"), &QAction::triggered);
    QTest::mousePress(canvas, Qt::RightButton, {}, at(mid(2), 80));
    QTest::mouseRelease(canvas, Qt::RightButton, {}, at(mid(2) + 1, 80));
    ASSERT_EQ(w().editor.SelectedElement, 2);
    ASSERT_TRUE(p.find<QWidget>("Frame8")->isEnabled());
    auto press = [&](const char* name) { p.find<QPushButton>(name)->click(); };
    const int kind = E(2).Kind, koma = E(2).AccidentalKoma, value = E(2).NoteValue;
    press("düzelt_dahatiz(0)");
    EXPECT_EQ(E(2).Kind, kind - 1);
    press("düzelt_dahapest(0)");
    press("düzelt_dahapest(0)");
    EXPECT_EQ(E(2).Kind, kind + 1);
    press("düzelt_dahatiz(1)");
    EXPECT_EQ(E(2).AccidentalKoma, koma + 1);
    EXPECT_EQ(komas.count(), 4) << "every pitch step shows the koma values";
    press("düzelt_hızlı");
    EXPECT_EQ(E(2).NoteValue, value * 2);
    press("düzelt_yavaş");
    press("düzelt_yavaş");
    EXPECT_EQ(E(2).NoteValue, value / 2);
    const std::string stem = E(2).Stem.raw();
    press("düzelt_çevir");
    EXPECT_NE(E(2).Stem.raw(), stem);
    EXPECT_EQ(komas.count(), 4) << "value and stem changes do not";
    EXPECT_EQ(E(1).Kind, E(3).Kind) << "the neighbours are untouched";
    for (const char* name : {"Command17", "Command25"}) EXPECT_TRUE(p.find<QPushButton>(name)->isVisible());
}

// A beamed note's value is its group's: K, U, "kısa" and "uzun" refuse it with one
// warning and leave the note and the canvas as they were, while on a free note they
// still change the value.
TEST_F(SelectionToolsTest, ValueKeysAndButtonsRefuseABeamedNoteWithOneWarning) {
    QTest::keyClick(canvas, Qt::Key_3);  // notes 2..4 under one beam, note 1 free
    ASSERT_EQ(E(3).BeamMarker, 2);
    ASSERT_EQ(E(1).BeamMarker, 0);
    const LineRecord start = line();
    struct Case {
        const char* what;
        std::function<void()> act;
        int freeValue;  // what an eighth outside a group becomes
    };
    const std::vector<Case> cases = {
        {"K", [&] { QTest::keyClick(canvas, Qt::Key_K); }, 16},
        {"U", [&] { QTest::keyClick(canvas, Qt::Key_U); }, 4},
        {"kısa", [&] { p.find<QPushButton>("düzelt_hızlı")->click(); }, 16},
        {"uzun", [&] { p.find<QPushButton>("düzelt_yavaş")->click(); }, 4},
    };
    auto select = [&](int i) {
        QTest::mousePress(canvas, Qt::RightButton, {}, at(mid(i), 80));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, at(mid(i) + 1, 80));
        ASSERT_EQ(w().editor.SelectedElement, i);
        p.find<QWidget>("Picture4")->hide();
        canvas->setFocus();
        w().ikazYaz("");
    };
    auto* warning = p.find<QLabel>("Label7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line() = start;
        w().redrawCurrentLine();
        for (int i : {2, 3, 4}) {
            select(i);
            const QImage before = shown();
            const int undoCount = p.program->undo.UndoCount, undoSlot = p.program->undo.UndoSlot;
            c.act();
            EXPECT_EQ(warning->text().trimmed(), QString::fromUtf8(kBeamedValueFixed)) << "note " << i;
            EXPECT_EQ(E(i).NoteValue, 8) << "note " << i;
            EXPECT_EQ(std::pair(p.program->undo.UndoSlot, p.program->undo.UndoCount),
                      std::pair(undoSlot, undoCount))
                << "no undo step for nothing";
            EXPECT_EQ(shown(), before) << "note " << i;
        }
        select(1);
        const int undoSlot = p.program->undo.UndoSlot;
        c.act();
        EXPECT_EQ(E(1).NoteValue, c.freeValue);
        EXPECT_NE(warning->text().trimmed(), QString::fromUtf8(kBeamedValueFixed));
        EXPECT_NE(p.program->undo.UndoSlot, undoSlot) << "a change is an undo step";
    }
}

TEST_F(SelectionToolsTest, CopyThenClicksPasteUntilEsc) {
    rightDrag(mid(1), mid(2));
    p.find<QPushButton>("Command22(1)")->click();
    EXPECT_TRUE(w().editor.PastePending);
    const double behind = E(4).X + E(4).Width + 20;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at(behind, 80));
    EXPECT_EQ(line().Count, 6);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at(E(6).X + E(6).Width + 20, 80));
    EXPECT_EQ(line().Count, 8);
    w().Form_KeyPress(27);  // Esc, as the window receives it
    EXPECT_FALSE(w().editor.PastePending);
}

// "kop" copies without changing the line: the slurs that cross the copied run's edges
// stay on the line, so the store after the paste writes them to the file; only the
// pasted copy goes without them.
TEST_F(SelectionToolsTest, CopyKeepsTheSlursAcrossTheRunsEdgesInTheStoredLine) {
    QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);
    QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);  // six eighths, the cursor on 6
    QTest::keyClick(canvas, Qt::Key_F3);                     // a slur over 4..6
    QTest::keyClick(canvas, Qt::Key_Left);
    QTest::keyClick(canvas, Qt::Key_Left);
    QTest::keyClick(canvas, Qt::Key_Left);
    QTest::keyClick(canvas, Qt::Key_F3);  // and one over 1..3
    // The marker of each slur layer, per element.
    auto slurs = [](const LineRecord& l, int i) {
        std::array<int, 4> m{};
        for (std::size_t k = 0; k < 4; ++k) m[k] = l.Elements[static_cast<std::size_t>(i)].Slur[k].Marker;
        return m;
    };
    const LineRecord before = line();
    std::array<int, 4> first{}, second{};
    for (std::size_t k = 0; k < 4; ++k) {
        first[k] = slurs(before, 1)[k] == 1;
        second[k] = slurs(before, 4)[k] == 1;
    }
    ASSERT_EQ(std::count(first.begin(), first.end(), 1), 1) << "F3 slurred 1..3";
    ASSERT_EQ(std::count(second.begin(), second.end(), 1), 1) << "F3 slurred 4..6";

    rightDrag(mid(2), mid(4));
    ASSERT_EQ(w().editor.SelectionFirst, 2);
    ASSERT_EQ(w().editor.SelectionLast, 4);
    p.find<QPushButton>("Command22(1)")->click();
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(slurs(line(), i), slurs(before, i)) << "copying changed element " << i;
    const double behind = E(6).X + E(6).Width + 20;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at(behind, 80));
    ASSERT_EQ(line().Count, 9);
    w().Form_KeyPress(27);
    p.find<QPushButton>("Command2")->click();

    LoadedPiece stored;
    ASSERT_TRUE(parsePieceBytes(readFile(p.path("secim.EVD")), stored).ok());
    const LineRecord& l = stored.Lines[1];
    ASSERT_EQ(l.Count, 9);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(slurs(l, i), slurs(before, i)) << "stored element " << i;
    for (int i = 7; i <= 9; ++i) EXPECT_EQ(slurs(l, i), (std::array<int, 4>{})) << "pasted element " << i;
}

TEST_F(SelectionToolsTest, RightClickOpensThePaletteWhoseCellsAct) {
    QTest::mousePress(canvas, Qt::RightButton, {}, at(mid(2), 80));
    QTest::mouseRelease(canvas, Qt::RightButton, {}, at(mid(2) + 1, 80));
    QWidget* palette = p.find<QWidget>("Picture4");
    ASSERT_TRUE(palette->isVisible());
    EXPECT_EQ(w().editor.secim, 2);
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(40, 25));  // the dot cell
    EXPECT_EQ(E(2).Dot, 1);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(w().editor.secim, 0);
}

TEST_F(SelectionToolsTest, DigitFiveOpensTheBeamWindowWhoseCellsAndAcceptWork) {
    QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);
    QTest::keyClick(canvas, Qt::Key_5);
    QWidget* beam = p.find<QWidget>("bagpenceresi");
    ASSERT_TRUE(beam->isVisible());
    EXPECT_TRUE(p.find<QWidget>("Frame5")->isVisible());
    EXPECT_EQ(E(1).BeamMarker, 1);
    const int gap = E(2).X - E(1).X;
    QTest::mouseClick(beam, Qt::LeftButton, {}, QPoint(gap / 2, 3));  // upper half of the first cell
    EXPECT_EQ(E(1).BeamJoinCode, 2);
    EXPECT_EQ(E(1).Dot, 1);
    QTest::mouseClick(beam, Qt::LeftButton, {}, QPoint(gap / 2, 25));  // lower half: a level up
    EXPECT_EQ(E(1).BeamJoinCode, 5);
    p.find<QPushButton>("Command14")->click();
    EXPECT_FALSE(beam->isVisible());
    EXPECT_EQ(w().editor.SelectedElement, 5);
}

TEST_F(SelectionToolsTest, ShiftedTopRowDigitsGroupByTheKeyWhateverTheyType) {
    // What X delivers for Shift and a digit key: the shifted character of the layout,
    // and the key's own number (the kernel's plus 8).
    struct Case {
        unsigned keycode;
        Qt::Key typed;
        const char* text;
        int group;
    } cases[] = {{11, Qt::Key_At, "@", 2},         {11, Qt::Key_Apostrophe, "'", 2},
                 {12, Qt::Key_NumberSign, "#", 3}, {12, Qt::Key_AsciiCircum, "^", 3},
                 {13, Qt::Key_Dollar, "$", 4},     {13, Qt::Key_Plus, "+", 4}};
    const LineRecord start = line();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        line() = start;
        w().editor.SelectedElement = 4;
        w().redrawCurrentLine();
        const QImage before = shown();
        QKeyEvent press(QEvent::KeyPress, c.typed, Qt::ShiftModifier, c.keycode, c.typed, 0x1,
                        QString::fromUtf8(c.text));
        QApplication::sendEvent(canvas, &press);
        EXPECT_EQ(E(5 - c.group).BeamMarker, 1);
        EXPECT_EQ(E(4).BeamMarker, 3);
        EXPECT_NE(shown(), before) << "the group is drawn";
    }
}

TEST_F(SelectionToolsTest, BeamWindowOpensAgainstTheBeamNotTheFirstHead) {
    QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);  // a fifth eighth
    struct Case {
        std::array<int, 5> kinds;
        bool stemsUp;
    } cases[] = {{{10, 11, 12, 13, 14}, false},  // falling to the right: the low end is the last
                 {{29, 28, 27, 27, 26}, true}};  // rising: the high end is the last
    const LineRecord start = line();
    QWidget* beam = p.find<QWidget>("bagpenceresi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stemsUp);
        line() = start;
        for (int i = 1; i <= 5; ++i)
            E(i).Kind = static_cast<std::uint8_t>(c.kinds[static_cast<std::size_t>(i - 1)]);
        w().editor.SelectedElement = 5;
        w().redrawCurrentLine();
        QTest::keyClick(canvas, Qt::Key_5);
        ASSERT_TRUE(beam->isVisible());
        ASSERT_EQ(E(1).Stem.raw(), c.stemsUp ? "d" : "p");
        p.find<QPushButton>("Command14")->click();  // accepted: the line drawn without the window
        const QImage img = shown();
        // The beam's ink off the staff, over the group's width.
        const int from = E(1).X, to = E(5).X + 12;
        int top = 1000, bottom = -1;
        for (int y = 0; y < img.height(); ++y) {
            if (y >= 58 && y <= 102) continue;
            for (int x = from; x <= to; ++x)
                if (isDark(img.pixel(x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        }
        ASSERT_GE(bottom, 0);
        line() = start;
        for (int i = 1; i <= 5; ++i)
            E(i).Kind = static_cast<std::uint8_t>(c.kinds[static_cast<std::size_t>(i - 1)]);
        w().editor.SelectedElement = 5;
        w().redrawCurrentLine();
        QTest::keyClick(canvas, Qt::Key_5);
        ASSERT_TRUE(beam->isVisible());
        const QRect g = beam->geometry().translated(-canvas->mapTo(beam->parentWidget(), QPoint(2, 2)));
        if (c.stemsUp) {
            EXPECT_LE(g.bottom(), top + 2) << "above the higher end";
            EXPECT_GE(g.bottom(), top - 8);
        } else {
            EXPECT_GE(g.top(), bottom - 2) << "below the lower end";
            EXPECT_LE(g.top(), bottom + 8);
        }
        p.find<QPushButton>("Command8")->click();
    }
}

// --- Pasted notes as the piece stores them ---------------------------------------------------

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// The real index of the atlas, so the page's strips show the notes.
std::vector<std::uint8_t> realGlyphFile() {
    const auto beside =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "BigRedara.dat";
    const auto inSources = std::filesystem::path(ZELMOR_SOURCE_DIR) / "data" / "BigRedara.dat";
    return readFile((std::filesystem::exists(beside) ? beside : inSources).string());
}

// The element block of the piece file, read apart from our reader: X of the k-th stored
// element (0-based over all lines) is the 16-bit value at byte 15 of its 136 bytes.
int storedX(const std::vector<std::uint8_t>& file, int k) {
    const std::size_t at = 21925 + 136 * static_cast<std::size_t>(k) + 15;
    return static_cast<std::int16_t>(file.at(at) | (file.at(at + 1) << 8));
}

// A panel over the canvas acts on the line it was opened on: once another line is shown,
// it is gone, so none of its buttons can act on that line with the first one's range.
TEST_F(SelectionToolsTest, PanelsOverTheCanvasCloseWhenAnotherLineIsShown) {
    struct Case {
        const char* panel;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Frame9", [&] { rightDrag(mid(1), mid(3)); }},
        {"Picture4",
         [&] {
             QTest::mousePress(canvas, Qt::RightButton, {}, at(mid(2), 80));
             QTest::mouseRelease(canvas, Qt::RightButton, {}, at(mid(2) + 1, 80));
         }},
        {"bagpenceresi",
         [&] {
             QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);
             QTest::keyClick(canvas, Qt::Key_5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        p.find<QScrollBar>("VScroll1")->setValue(1);
        p.find<QPushButton>("Command2")->click();
        canvas->setFocus();
        c.open();
        QWidget* panel = p.find<QWidget>(c.panel);
        ASSERT_TRUE(panel && panel->isVisible());
        p.dialogs.answers.push_back(MsgAnswer::No);
        p.find<QScrollBar>("VScroll1")->setValue(2);
        EXPECT_EQ(p.program->score.CurrentLine.Count, p.program->score.line(2).Count);
        EXPECT_FALSE(panel->isVisible());
    }
}

TEST(PasteAndStore, PastedNotesAreStoredAndShownWhereTheyWouldBeTyped) {
    enum class Where { End, Middle, Start };
    struct Case {
        int endX, maxSpacing;  // the line panel's sliders
        Where where;
        bool copy;  // "kop" (the line keeps the run: 17 notes and 2 pasted) or "taşı"
    };
    std::vector<Case> cases;
    // At both ends of the end slider, spaced by the room (the cap above it) or by the cap.
    for (const auto& [endX, maxSpacing] : {std::pair{800, 40}, std::pair{1000, 50}, std::pair{1000, 40}})
        for (Where where : {Where::End, Where::Middle, Where::Start})
            for (bool copy : {false, true}) cases.push_back({endX, maxSpacing, where, copy});
    constexpr int kNotes = 19;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "end " << c.endX << ", spacing " << c.maxSpacing << ", "
                                          << (c.copy ? "kop" : "taşı") << ", paste at "
                                          << (c.where == Where::End      ? "the end"
                                              : c.where == Where::Middle ? "the middle"
                                                                         : "the start"));
        StartedProgram p([](StartedProgram& s) { writeFile(s.path("BigRedara.dat"), realGlyphFile()); });
        ASSERT_TRUE(p.start());
        p.newPiece("yapistir.EVD");
        ARAYUZ& w = p.window();
        Score& sc = p.program->score;
        w.editView().setLockKeys(std::make_unique<FixedLockKeys>());
        w.Mn_SatırEdit_Click();
        QWidget* canvas = p.find<QWidget>("Picture1");
        auto* chooser = p.find<QScrollBar>("VScroll1");
        LineRecord& line = sc.CurrentLine;
        auto E = [&](int i) -> ElementRecord& { return line.Elements[static_cast<std::size_t>(i)]; };
        auto at = [](double x) { return QPoint(static_cast<int>(x) + 2, 80 + 2); };
        // A line typed note by note with its sliders moved to the case's values.
        auto typeLine = [&](int n, int notes) {
            chooser->setValue(n);
            for (const char* name : {"HScroll2", "HScroll3"}) {
                auto* bar = p.find<QScrollBar>(name);
                const int v = name[7] == '2' ? c.endX : c.maxSpacing;
                bar->setValue(v == bar->minimum() ? v + 1 : v - 1);
                bar->setValue(v);
            }
            canvas->setFocus();
            for (int i = 0; i < notes; ++i) QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);
            ASSERT_EQ(line.Count, notes);
        };

        // Line 2: the reference, typed and stored.
        typeLine(2, kNotes);
        p.find<QPushButton>("Command2")->click();
        // Line 1: typed, two eighths copied or moved and pasted, Esc, stored.
        typeLine(1, c.copy ? kNotes - 2 : kNotes);
        const double mid3 = E(3).X + E(3).Width / 2.0, mid4 = E(4).X + E(4).Width / 2.0;
        QTest::mouseMove(canvas, at(mid3));
        QTest::mousePress(canvas, Qt::RightButton, {}, at(mid3));
        QTest::mouseMove(canvas, at(mid4));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, at(mid4));
        ASSERT_EQ(w.editor.SelectionFirst, 3);
        ASSERT_EQ(w.editor.SelectionLast, 4);
        p.find<QPushButton>(c.copy ? "Command22(1)" : "Command22(2)")->click();
        ASSERT_EQ(line.Count, kNotes - 2);
        const int n = line.Count;
        const double x = c.where == Where::End      ? E(n).X + E(n).Width + 10
                         : c.where == Where::Middle ? (E(8).X + E(8).Width + E(9).X) / 2.0
                                                    : E(1).X - 6;
        QTest::mouseMove(canvas, at(x));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(x));
        ASSERT_EQ(line.Count, kNotes);
        // Esc: the canvas sees the key, and the window ends the paste mode.
        QTest::keyClick(canvas, Qt::Key_Escape);
        w.Form_KeyPress(27);
        ASSERT_FALSE(w.editor.PastePending);
        // What the canvas shows.
        const QImage shown = w.picture1Canvas().image().copy();
        p.find<QPushButton>("Command2")->click();

        // The file holds line 1 at the X values of the typed line 2, every note apart.
        const auto file = readFile(p.path("yapistir.EVD"));
        for (int i = 0; i < kNotes; ++i) {
            EXPECT_EQ(storedX(file, i), storedX(file, kNotes + i)) << "element " << i + 1;
            if (i > 0) {
                EXPECT_GE(storedX(file, i) - storedX(file, i - 1), 12) << "element " << i + 1;
            }
        }
        // The canvas showed the stored line: drawn again from the piece it is the same,
        // but for the red marks of edited elements and the cursor.
        chooser->setValue(2);
        chooser->setValue(1);
        const QImage again = w.picture1Canvas().image();
        ASSERT_EQ(again.size(), shown.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!isRed(shown.pixel(x, y)) && !isRed(again.pixel(x, y)) &&
                    shown.pixel(x, y) != again.pixel(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0);
        const QImage& strips = w.canvases().önizleme.image();
        const int h = w.session().pages().PreviewStripSpacing;
        // The page's strips of the two lines are alike, right of the red line tags.
        const int tags = 6;
        EXPECT_EQ(strips.copy(tags, 0, strips.width() - tags, h),
                  strips.copy(tags, h, strips.width() - tags, h));
    }
}

}  // namespace
}  // namespace zelmor::testing
