// The right button, the selection toolbar, paste, the element palette and the group
// keys driven through the real main window.

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest/QTest>

#include "app/edit_view.h"
#include "tests/app/app_fixture.h"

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

    StartedProgram p;
    QWidget* canvas = nullptr;
};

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

}  // namespace
}  // namespace zelmor::testing
