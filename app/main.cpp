#include <QApplication>

#include "app/program.h"
#include "app/splash.h"
#include "platform/qt_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zelmor 2018");
    zelmor::substituteWindowsFonts();
    zelmor::installQtTranslations();
    zelmor::QtDialogs dialogs;
    zelmor::Program program(zelmor::locateProgramFolder(), dialogs, zelmor::defaultPlatformServices());
    zelmor::reportLostSoundDevices(dialogs);
    const int status = zelmor::runProgram(program);
    zelmor::stopReportingLostSoundDevices();
    return status;
}
