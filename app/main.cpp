#include <QApplication>
#include <QFont>

#include "app/program.h"
#include "app/splash.h"
#include "platform/qt_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zelmor 2018");
    // The piece files name Windows fonts; these are the nearest ones on this system.
    QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    zelmor::QtDialogs dialogs;
    zelmor::Program program(zelmor::locateProgramFolder(), dialogs, zelmor::defaultPlatformServices());
    return zelmor::runProgram(program);
}
