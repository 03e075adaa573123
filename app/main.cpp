/*
 * Starts the program: it prepares the process, makes the Qt application with its name, fonts and
 * translations, builds the Program over the Qt dialogs and system services, and runs it while the
 * lost-sound-device notices stay alive.
 */
#include <QApplication>

#include "app/program.h"
#include "app/splash.h"
#include "app/start_up.h"
#include "page/pages.h"
#include "platform/qt_dialogs.h"

int main(int argc, char** argv) {
    zelmor::prepareProcess(argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zelmor 2018");
    zelmor::substituteWindowsFonts();
    zelmor::prepareStartUp(zelmor::textFontsOfAFullPiece());
    zelmor::installQtTranslations();
    zelmor::QtDialogs dialogs;
    zelmor::SystemPlatformServices services;
    zelmor::Program program(zelmor::locateProgramFolder(), dialogs, services);
    const zelmor::LostSoundDeviceNotices notices(dialogs);
    return zelmor::runProgram(program);
}
