// Starts the program as a user would and photographs the screen: first with the splash
// window in front, then with the main window alone. Usage: app_screenshots OUTDIR
// (run under an X server, e.g. xvfb-run). Also photographs the edit and performance
// views with the preferences dialog, and a line of makam notation stored into a new
// piece: the whole window in the edit view (main_window_line.png) and the line on the
// zoom canvas (zoom_line.png).

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include "app/konfig.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/splash.h"
#include "platform/qt_dialogs.h"
#include "render/line_renderer.h"
#include "render/sample_line.h"

namespace {

// The real dialogs, except that while `piecePath` is set the File menu's open gets that
// path and its questions are answered without a box: a new piece, nothing to save.
class ShootingDialogs : public zelmor::QtDialogs {
  public:
    std::string piecePath;
    zelmor::MsgAnswer message(const std::string& text, zelmor::MsgButtons buttons, zelmor::MsgIcon icon,
                              const std::string& title) override {
        if (piecePath.empty()) return QtDialogs::message(text, buttons, icon, title);
        return buttons == zelmor::MsgButtons::OkCancel ? zelmor::MsgAnswer::Ok : zelmor::MsgAnswer::No;
    }
    std::optional<std::string> openFile(const zelmor::FileDialogRequest& request) override {
        if (piecePath.empty()) return QtDialogs::openFile(request);
        return piecePath;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zelmor::substituteWindowsFonts();
    zelmor::installQtTranslations();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
    ShootingDialogs dialogs;
    QTemporaryDir pieceDir;
    zelmor::Program program(zelmor::locateProgramFolder(), dialogs, zelmor::defaultPlatformServices());
    zelmor::FrmSplash splash(program);
    if (!splash.Form_Load()) return 1;
    splash.showInFront();
    auto shoot = [&](const char* name) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + "/" + name);
    };
    QTimer::singleShot(1500, [&] {
        shoot("splash.png");
        splash.close();
        QTimer::singleShot(1000, [&] {
            shoot("main.png");
            // The other two views and the preferences, as the later commands show them.
            zelmor::ARAYUZ& w = *splash.mainWindow();
            w.ekraneditiçin();
            w.ikazYaz("Bu işlem notalar yazıldıktan sonra geçerlidir.");
            QTimer::singleShot(500, [&] {
                shoot("edit.png");
                w.ekranicraiçin();
                w.Mn_tercihler_Click();
                QTimer::singleShot(500, [&] {
                    shoot("performance.png");
                    w.konfig()->hide();
                    // A new piece, its first line chosen, a line of notation put in with
                    // the spacing sliders at its values, and stored.
                    dialogs.piecePath = pieceDir.filePath("ornek.EVD").toStdString();
                    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
                    w.Mn_SatırEdit_Click();
                    zelmor::LineRecord& line = program.score.CurrentLine;
                    zelmor::buildSampleLine(line, 30);
                    w.setLineSliders(line.StartX, line.EndX, line.MaxSpacing, line.SyllableOffset);
                    program.undo.YEDEKLE(line, w);
                    w.findChild<QPushButton*>("Command2")->click();
                    dialogs.piecePath.clear();
                    QTimer::singleShot(500, [&] {
                        shoot("main_window_line.png");
                        w.renderer().elemyaz4(0);
                        w.canvases().form3x.ZumPenceresi.image().save(out + "/zoom_line.png");
                        // Line 2 chosen with the chooser: line 1 above it, line 3 below.
                        zelmor::buildSampleLine(program.score.line(2), 18);
                        zelmor::buildSampleLine(program.score.line(3), 24);
                        w.findChild<QScrollBar*>("VScroll1")
                            ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                        QTimer::singleShot(500, [&] {
                            shoot("line_chosen.png");
                            // The close mark leads back to the page view.
                            w.Image2_Click();
                            QTimer::singleShot(500, [&] {
                                shoot("back_to_page.png");
                                program.score.NoPromptOnClose = true;
                                w.closeWithReason(zelmor::CloseReason::Program);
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
