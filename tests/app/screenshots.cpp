// Starts the program as a user would and photographs the screen: first with the splash
// window in front, then with the main window alone. Usage: app_screenshots OUTDIR
// (run under an X server, e.g. xvfb-run). Also photographs the edit and performance
// views with the preferences dialog, and a line of makam notation stored into a new
// piece: the whole window in the edit view (main_window_line.png) and the line on the
// zoom canvas (zoom_line.png).

#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "app/konfig.h"
#include "render/line_renderer.h"
#include "tests/app/screenshot_run.h"
#include "tests/support/sample_line.h"

int main(int argc, char** argv) {
    zelmor::testing::ScreenshotRun run(argc, argv);
    zelmor::installQtTranslations();
    // While the piece is being made its questions are answered without a box (a new
    // piece, nothing to save); otherwise the real boxes ask.
    run.dialogs.realWithoutPiece = true;
    if (!run.start()) return 1;
    zelmor::Program& program = run.program();
    zelmor::FrmSplash& splash = run.splash();
    const QString& out = run.out();
    splash.showInFront();
    QTimer::singleShot(1500, [&] {
        run.shoot("splash.png");
        splash.close();
        QTimer::singleShot(1000, [&] {
            run.shoot("main.png");
            // The other two views and the preferences, as the later commands show them.
            zelmor::ARAYUZ& w = *splash.mainWindow();
            w.session().switchView(zelmor::DocumentView::Edit);
            w.ikazYaz("Bu işlem notalar yazıldıktan sonra geçerlidir.");
            QTimer::singleShot(500, [&] {
                run.shoot("edit.png");
                w.ekranicraiçin();
                w.Mn_tercihler_Click();
                QTimer::singleShot(500, [&] {
                    run.shoot("performance.png");
                    w.konfig()->hide();
                    // A new piece, its first line chosen, a line of notation put in with
                    // the spacing sliders at its values, and stored.
                    run.dialogs.piecePath = run.pieceFile("ornek.EVD");
                    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
                    w.Mn_SatırEdit_Click();
                    zelmor::LineRecord& line = program.score.CurrentLine;
                    zelmor::buildSampleLine(line, 30);
                    w.setLineSliders(line);
                    w.findChild<QPushButton*>("Command2")->click();
                    run.dialogs.piecePath.clear();
                    QTimer::singleShot(500, [&] {
                        run.shoot("main_window_line.png");
                        w.session().renderer().elemyaz4(program.score.CurrentLine);
                        w.canvases().form3x.ZumPenceresi.image().save(out + "/zoom_line.png");
                        // Line 2 chosen with the chooser: line 1 above it, line 3 below.
                        zelmor::buildSampleLine(program.score.line(2), 18);
                        zelmor::buildSampleLine(program.score.line(3), 24);
                        w.findChild<QScrollBar*>("VScroll1")
                            ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                        QTimer::singleShot(500, [&] {
                            run.shoot("line_chosen.png");
                            // The close mark leads back to the page view.
                            w.Image2_Click();
                            QTimer::singleShot(500, [&] {
                                run.shoot("back_to_page.png");
                                run.closeProgram();
                                QApplication::quit();
                            });
                        });
                    });
                });
            });
        });
    });
    return QApplication::exec();
}
