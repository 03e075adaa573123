// Starts the program as a user would, puts a few lines of notation into a new piece,
// and photographs the analysis window (at Bolahenk and at Sipürde) and the genus
// editor with Uşşak chosen. Usage: app_analysis_screenshots OUTDIR (under an X server,
// e.g. xvfb-run). Not a test.

#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "app/analysis_window.h"
#include "app/genus_editor.h"
#include "model/pitch.h"
#include "tests/app/screenshot_run.h"
#include "tests/support/sample_line.h"

int main(int argc, char** argv) {
    zelmor::testing::ScreenshotRun run(argc, argv);
    // The File menu's open gets a new piece; the analysis window's messages are listed
    // at the end.
    zelmor::testing::ShootingDialogs& dialogs = run.dialogs;
    dialogs.piecePath = run.pieceFile("analiz.EVD");
    if (!run.start()) return 1;
    run.splash().close();
    zelmor::Program& program = run.program();
    zelmor::ARAYUZ& w = run.window();
    const QString& out = run.out();

    // A new piece with six lines: the sample line moved by a few staff positions.
    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    zelmor::Score& sc = program.score;
    const int moves[] = {0, 1, -1, 2, 0, -2};
    for (int n = 1; n <= 6; ++n) {
        zelmor::buildSampleLine(sc.CurrentLine, 40);
        for (int e = 1; e <= sc.CurrentLine.Count; ++e) {
            auto& el = sc.CurrentLine.Elements[static_cast<std::size_t>(e)];
            if (zelmor::isNote(el.Kind))
                el.Kind = static_cast<std::uint8_t>(std::clamp(el.Kind + moves[n - 1], 1, 29));
        }
        zelmor::ses(sc, n, program.pitch, dialogs);
    }

    QTimer::singleShot(800, [&] {
        w.menuItem("Mn_Analiz")->trigger();
        auto* a = static_cast<zelmor::AnalysisWindow*>(w.analysisWindow());
        QTimer::singleShot(800, [&, a] {
            run.shoot("analysis_screen.png");
            a->grab().save(out + "/analysis_bolahenk.png");
            a->findChild<QPushButton*>("Command1(4)")->click();
            a->findChild<QPushButton*>("Command1(1)")->click();
            QTimer::singleShot(500, [&, a] {
                a->grab().save(out + "/analysis_sipurde_plus1.png");
                a->close();
                w.menuItem(QString::fromUtf8("Mn_baskılar"))->trigger();
                auto* g = static_cast<zelmor::GenusEditor*>(w.genusEditor());
                g->findChild<QListWidget*>("CinsListesi")->setCurrentRow(0);
                QWidget* ruler = g->findChild<QWidget*>("PicCins");
                const QPointF at(202, 492);
                QMouseEvent move(QEvent::MouseMove, at, ruler->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                                 {});
                QApplication::sendEvent(ruler, &move);
                QTimer::singleShot(800, [&, g] {
                    run.shoot("genus_screen.png");
                    g->grab().save(out + "/genus_editor.png");
                    for (const auto& m : dialogs.messages) qInfo("message: %s", m.c_str());
                    run.closeProgram();
                    QApplication::quit();
                });
            });
        });
    });
    return QApplication::exec();
}
