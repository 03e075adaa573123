// Starts the program and makes, through the edit view's keys and mouse, a line with
// beams of mixed values, two slur layers, a triplet, a crescendo, a repeat bracket and
// ties over both line ends, then saves the edit canvas and the page view after storing it.
// Usage: span_screenshots OUTDIR

#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <cstdio>

#include "app/edit_view.h"
#include "tests/app/screenshot_run.h"
#include "tests/support/fixed_lock_keys.h"

int main(int argc, char** argv) {
    zelmor::testing::ScreenshotRun run(argc, argv);
    run.dialogs.echo = true;
    run.dialogs.otherAnswer = zelmor::MsgAnswer::Ok;  // every question answered OK
    if (!run.start()) return 1;
    run.splash().close();
    zelmor::Program& program = run.program();
    zelmor::ARAYUZ& w = run.window();
    const QString& out = run.out();
    w.editView().setLockKeys(std::make_unique<zelmor::FixedLockKeys>());
    run.dialogs.piecePath = run.pieceFile("spans.EVD");
    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    w.Mn_SatırEdit_Click();
    QWidget* canvas = w.findChild<QWidget*>("Picture1");
    canvas->setFocus();
    auto keypad = [&](int d) { QTest::keyClick(canvas, Qt::Key(Qt::Key_0 + d), Qt::KeypadModifier); };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(canvas, k, m); };
    auto& line = program.score.CurrentLine;
    auto mid = [&](int i) {
        const auto& e = line.Elements[static_cast<std::size_t>(i)];
        return QPoint(e.X + e.XShift + e.Width / 2 + 2, 80);
    };
    // Eighth, two sixteenths, eighth; beamed with 4.
    keypad(4);
    keypad(3);
    key(Qt::Key_Up);
    keypad(3);
    key(Qt::Key_Up);
    keypad(4);
    key(Qt::Key_4);
    key(Qt::Key_Space);
    // Three eighths made a triplet with 1, then a slur over them with F4 (layer 1).
    keypad(4);
    key(Qt::Key_Down);
    keypad(4);
    keypad(4);
    key(Qt::Key_1);
    key(Qt::Key_Space);
    // Two quarters, then a half note tied on to the next line (Y on a note past the middle).
    keypad(5);
    keypad(5);
    key(Qt::Key_Space);
    keypad(6);
    key(Qt::Key_Y);
    key(Qt::Key_Space);
    // The first note's tie comes in from the previous line.
    key(Qt::Key_Home);
    key(Qt::Key_Y);
    std::printf("%d elements\n", line.Count);
    // Slur layer 1 over the first group (F5 from its last note would need the cursor there):
    // a right drag and the toolbar's slur button.
    auto rightDrag = [&](int a, int b) {
        QTest::mousePress(canvas, Qt::RightButton, {}, mid(a));
        QTest::mouseMove(canvas, mid(b));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, mid(b));
    };
    rightDrag(1, 4);
    w.findChild<QPushButton*>("Command22(4)")->click();
    rightDrag(2, 7);
    w.findChild<QPushButton*>("Command22(4)")->click();  // a second layer over it
    // A crescendo over the triplet.
    w.findChild<QRadioButton*>("Option1(3)")->setChecked(true);
    QTest::mousePress(canvas, Qt::LeftButton, {}, mid(6));
    QTest::mouseMove(canvas, mid(8) + QPoint(0, 60));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, mid(8) + QPoint(0, 60));
    w.findChild<QPushButton*>("Command9")->click();
    // A repeat bracket "1" over the quarters.
    w.findChild<QRadioButton*>("Option1(5)")->setChecked(true);
    QTest::mousePress(canvas, Qt::LeftButton, {}, mid(10) - QPoint(10, 60));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, mid(11) + QPoint(10, -50));
    w.findChild<QPushButton*>("Command4(1)")->click();
    for (int i = 1; i <= line.Count; ++i) {
        const auto& e = line.Elements[static_cast<std::size_t>(i)];
        std::printf("  %d: kind %d value %d beam %d/%d slur %d %d triplet %d cresc %d volta %d cont %d\n", i,
                    e.Kind, e.NoteValue, e.BeamMarker, e.BeamJoinCode, e.Slur[0].Marker, e.Slur[1].Marker,
                    e.Triplet.Marker, e.CrescendoMarker, e.Volta.Marker, e.SlurContinuation.Marker);
    }
    w.redrawCurrentLine();
    w.canvases().Picture1.image().save(out + "/spans_canvas.png");
    // Stored, and seen on the page as a reader would see it.
    w.findChild<QPushButton*>("Command2")->click();
    QTest::mouseClick(w.findChild<QWidget*>("Image2"), Qt::LeftButton, {}, QPoint(8, 8));
    QApplication::processEvents();
    w.grab().save(out + "/spans_page.png");
    run.closeProgram();
    return 0;
}
