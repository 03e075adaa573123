// Starts the program under an X server and writes a short hicaz phrase into line 1 as
// a user would: the key signature and usul from the lists and the pen palette, notes
// with the keypad and the arrow keys, more notes and an accidental with the mouse, bar
// lines with Space. Stores the line, saves the piece, opens it again and photographs
// the edit view and the page view.
// Usage: edit_view_screenshots OUTDIR

#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdio>

#include "app/edit_view.h"
#include "edit/pointer_icons.h"
#include "tests/app/screenshot_run.h"
#include "tests/support/fixed_lock_keys.h"

int main(int argc, char** argv) {
    zelmor::testing::ScreenshotRun run(argc, argv);
    run.dialogs.echo = true;
    run.dialogs.otherAnswer = zelmor::MsgAnswer::Yes;
    if (!run.start()) return 1;
    run.splash().close();
    zelmor::Program& program = run.program();
    zelmor::ARAYUZ& w = run.window();
    const QString& out = run.out();
    std::printf("Num Lock on: %d, Caps Lock on: %d\n", w.editView().lockKeys().numLockOn(),
                w.editView().lockKeys().capsLockOn());
    // The X server of the run may start with Num Lock off; the phrase is typed as with it on.
    w.editView().setLockKeys(std::make_unique<zelmor::FixedLockKeys>());

    // The pointers, enlarged side by side.
    QImage pointers(8 * 32, 32, QImage::Format_ARGB32);
    pointers.fill(Qt::lightGray);
    {
        QPainter p(&pointers);
        int i = 0;
        for (const char* n : {"do", "re", "mi", "fa", "sol", "la", "si"})
            p.drawImage(32 * i++, 0, zelmor::noteNamePointer(n).image);
        p.drawImage(32 * i, 0, zelmor::roundTargetPointer().image);
    }
    pointers.scaled(pointers.size() * 3).save(out + "/pointers.png");

    run.dialogs.piecePath = run.pieceFile("hicaz.EVD");
    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    w.Mn_SatırEdit_Click();
    QWidget* canvas = w.findChild<QWidget*>("Picture1");
    QWidget* strip0 = w.findChild<QWidget*>("Picture2(0)");
    QWidget* strip1 = w.findChild<QWidget*>("Picture2(1)");
    auto pick = [&](const char* list, const char* menu, const char* text) {
        w.menuItem(QString::fromUtf8(menu))->trigger();
        auto* l = w.findChild<QListWidget*>(list);
        const auto items = l->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(items.at(0)).center());
    };
    auto keypad = [&](int d) { QTest::keyClick(canvas, Qt::Key(Qt::Key_0 + d), Qt::KeypadModifier); };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(canvas, k, m); };
    auto click = [&](int x, int y) {
        QTest::mouseMove(canvas, QPoint(x + 2, y + 2));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(x + 2, y + 2));
    };
    QTest::mouseMove(canvas, QPoint(5, 5));

    pick("List1", "Mn_donanım", "HICAZ");
    QTest::mouseClick(strip0, Qt::LeftButton, {}, QPoint(190, 42));  // key signature
    pick("List2", "Mn_Usul", "4/4 sofyan-2");
    QTest::mouseClick(strip0, Qt::LeftButton, {}, QPoint(190, 60));  // usul
    canvas->setFocus();
    // la (position 15) as a quarter, then eighths si, do, re stepping up.
    keypad(5);
    key(Qt::Key_Down);  // after the signatures a first note starts on 14
    keypad(4);
    key(Qt::Key_Up);
    key(Qt::Key_B);  // si with the hicaz flat
    keypad(4);
    key(Qt::Key_Up);
    key(Qt::Key_D);  // do sharp
    key(Qt::Key_D);
    keypad(4);
    key(Qt::Key_Up);
    key(Qt::Key_Space);
    // With the mouse: an eighth pen, the accidental +5 pending, then do#, si, la.
    QTest::mouseClick(strip0, Qt::LeftButton, {}, QPoint(70, 10));
    QTest::mouseClick(strip1, Qt::LeftButton, {}, QPoint(215, 10));
    const int end = 980;
    click(end - 200, 75);  // position 13, do, takes the pending sharp
    QTest::mouseClick(strip1, Qt::LeftButton, {}, QPoint(30, 10));
    click(end - 150, 80);                                            // si with −5
    QTest::mouseClick(strip0, Qt::LeftButton, {}, QPoint(130, 10));  // half
    click(end - 100, 85);                                            // la
    key(Qt::Key_Space);
    std::printf("line 1: %d elements\n", program.score.CurrentLine.Count);
    for (int i = 1; i <= program.score.CurrentLine.Count; ++i) {
        const auto& e = program.score.CurrentLine.Elements[static_cast<std::size_t>(i)];
        std::printf("  %d: kind %d value %d koma %d sub %d\n", i, e.Kind, e.NoteValue, e.AccidentalKoma,
                    e.SubCode);
    }
    w.findChild<QPushButton*>("Command2")->click();
    w.session().saveFile();
    QTimer::singleShot(300, [&] {
        run.shoot("edit_typed.png");
        w.canvases().Picture1.image().save(out + "/edit_canvas_typed.png");
        w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
        QApplication::processEvents();
        QTimer::singleShot(500, [&] {
            run.shoot("page_reopened.png");
            w.Mn_SatırEdit_Click();
            std::printf("reopened line 1: %d elements\n", program.score.CurrentLine.Count);
            QTimer::singleShot(500, [&] {
                run.shoot("edit_reopened.png");
                w.canvases().Picture1.image().save(out + "/edit_canvas_reopened.png");
                w.findChild<QWidget*>("Frame3")->grab().save(out + "/edit_mode_buttons.png");
                // A right drag over the first notes, then the pointer moved on.
                const auto& line = program.score.CurrentLine;
                auto mid = [&](int i) {
                    const auto& e = line.Elements[static_cast<std::size_t>(i)];
                    return QPoint(e.X + e.XShift + e.Width / 2 + 2, 82);
                };
                QTest::mouseMove(canvas, mid(3));
                QTest::mousePress(canvas, Qt::RightButton, {}, mid(3));
                QTest::mouseMove(canvas, mid(5));
                QTest::mouseRelease(canvas, Qt::RightButton, {}, mid(5));
                QTest::mouseMove(canvas, QPoint(700, 40));
                QApplication::processEvents();
                run.shoot("edit_selection_box.png");
                // Copied and pasted twice behind the last element.
                w.findChild<QPushButton*>("Command22(1)")->click();
                for (int k = 0; k < 2; ++k) {
                    const auto& last = line.Elements[static_cast<std::size_t>(line.Count)];
                    const QPoint behind(last.X + last.Width + 30, 82);
                    QTest::mouseMove(canvas, behind);
                    QTest::mouseClick(canvas, Qt::LeftButton, {}, behind);
                }
                QApplication::processEvents();
                QTimer::singleShot(300, [&] {
                    run.shoot("edit_after_paste.png");
                    w.canvases().Picture1.image().save(out + "/edit_canvas_after_paste.png");
                    w.Form_KeyPress(27);
                    // The key-signature list, its Turkish capitals with their dots.
                    w.menuItem(QString::fromUtf8("Mn_donanım"))->trigger();
                    QWidget* list = w.findChild<QWidget*>("List1");
                    list->grab().scaled(list->size() * 2).save(out + "/edit_key_list.png");
                    list->hide();
                    run.closeProgram();
                    QApplication::quit();
                });
            });
        });
    });
    return QApplication::exec();
}
