// The right button, the selection toolbar, paste, the element palette and the group
// keys driven through the real main window.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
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
