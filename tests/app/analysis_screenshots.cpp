// Starts the program as a user would, puts a few lines of notation into a new piece,
// and photographs the analysis window (at Bolahenk and at Sipürde) and the genus
// editor with Uşşak chosen. Usage: app_analysis_screenshots OUTDIR (under an X server,
// e.g. xvfb-run). Not a test.

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "app/analysis_window.h"
#include "app/genus_editor.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/splash.h"
#include "model/pitch.h"
#include "platform/qt_dialogs.h"
#include "render/sample_line.h"

namespace {

// The real dialogs, except that the File menu's open gets `piecePath` and its question
// is answered without a box; the analysis window's messages are recorded.
class ShootingDialogs : public zelmor::QtDialogs {
  public:
    std::string piecePath;
    std::vector<std::string> messages;
    zelmor::MsgAnswer message(const std::string& text, zelmor::MsgButtons buttons, zelmor::MsgIcon,
                              const std::string&) override {
        messages.push_back(text);
        return buttons == zelmor::MsgButtons::OkCancel ? zelmor::MsgAnswer::Ok : zelmor::MsgAnswer::No;
    }
    std::optional<std::string> openFile(const zelmor::FileDialogRequest&) override { return piecePath; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zelmor::substituteWindowsFonts();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
    ShootingDialogs dialogs;
    QTemporaryDir pieceDir;
    dialogs.piecePath = pieceDir.filePath("analiz.EVD").toStdString();
    zelmor::Program program(zelmor::locateProgramFolder(), dialogs, zelmor::defaultPlatformServices());
    zelmor::FrmSplash splash(program);
    if (!splash.Form_Load()) return 1;
    splash.close();
    zelmor::ARAYUZ& w = *splash.mainWindow();
    auto shoot = [&](const char* name) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + "/" + name);
    };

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
            shoot("analysis_screen.png");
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
                    shoot("genus_screen.png");
                    g->grab().save(out + "/genus_editor.png");
                    for (const auto& m : dialogs.messages) qInfo("message: %s", m.c_str());
                    program.score.NoPromptOnClose = true;
                    w.closeWithReason(zelmor::CloseReason::Program);
                    QApplication::quit();
                });
            });
        });
    });
    return QApplication::exec();
}
