// Starts the program as a user would and photographs the screen: first with the splash
// window in front, then with the main window alone. Usage: app_screenshots OUTDIR
// (run under an X server, e.g. xvfb-run). Also photographs the edit and performance
// views with the preferences dialog.

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "app/main_window.h"
#include "app/program.h"
#include "app/splash.h"
#include "platform/qt_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
    zelmor::QtDialogs dialogs;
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
                    program.score.NoPromptOnClose = true;
                    w.closeWithReason(zelmor::CloseReason::Program);
                    QApplication::quit();
                });
            });
        });
    });
    return QApplication::exec();
}
