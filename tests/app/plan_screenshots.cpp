// Starts the program, writes a line of notation into the first four lines of a new piece,
// enters the performance plan, marks a passage with two clicks on the preview and opens
// the settings editors, photographing the screen on the way. Usage:
// app_plan_screenshots OUTDIR (under an X server, e.g. xvfb-run).

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "perform/playback_notes.h"
#include "tests/app/screenshot_run.h"
#include "tests/support/sample_line.h"

namespace {

void clickRow(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

}  // namespace

int main(int argc, char** argv) {
    zelmor::testing::ScreenshotRun run(argc, argv);
    // The File menu's open gets a new piece without a question; later the real boxes ask.
    run.dialogs.realWithoutPiece = true;
    if (!run.start()) return 1;
    run.splash().close();
    zelmor::Program& program = run.program();
    zelmor::ARAYUZ& w = run.window();
    auto find = [&](const char* name) { return w.findChild<QWidget*>(QString::fromUtf8(name)); };
    auto list = [&](const char* name) { return w.findChild<QListWidget*>(QString::fromUtf8(name)); };

    run.dialogs.piecePath = run.pieceFile("plan.EVD");
    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    for (int l = 1; l <= 4; ++l) {
        static_cast<QScrollBar*>(find("VScroll1"))->setValue(l);
        w.Mn_SatırEdit_Click();
        zelmor::LineRecord& line = program.score.CurrentLine;
        zelmor::buildSampleLine(line, 30);
        w.setLineSliders(line);
        w.redrawCurrentLine();
        w.findChild<QPushButton*>("Command2")->click();
    }
    run.dialogs.piecePath.clear();
    w.Mn_düzen_Click();
    w.Mn_icra_Click();

    QTimer::singleShot(800, [&] {
        // Two clicks: element 3 of line 1, element 6 of line 3.
        QWidget* preview = find("önizleme");
        const auto& x = program.perform.previewX;
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(x[1][3] + 4, 50));
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(x[3][6] + 4, 2 * 120 + 50));
        QTimer::singleShot(500, [&] {
            run.shoot("plan_marked.png");
            auto* menu = w.findChild<QMenu*>("Mn_Pasaj");
            menu->hide();
            w.findChild<QAction*>("Mn_Yeni_isim(9)")->trigger();
            clickRow(list("PasajListesi"), 0);
            clickRow(list("List3"), 5);
            clickRow(list("List3"), 26);
            QTimer::singleShot(500, [&] {
                run.shoot("plan_settings.png");
                find("Frame14")->hide();
                clickRow(list("List3"), 11);
                clickRow(list("List3"), 23);
                QTimer::singleShot(500, [&] {
                    run.shoot("plan_koma_usul.png");
                    run.closeProgram();
                    QApplication::quit();
                });
            });
        });
    });
    return QApplication::exec();
}
