// Runs the program as its main does, with its real boxes, except that each question is
// answered "Evet" (or "Tamam") at once. Once the main window is up, the sound device's
// "ses geri geldi" notice comes: told as a playback would tell a loss and a return
// ("told"), or brought by a real playback through a sound server that the caller restarts
// ("server": the probe prints "playing" once the sound plays). Once that notice is on
// screen and nobody has answered it, the probe chooses Dosya → Çıkış. Prints, each on a
// line of its own as it happens: "notice <its text>" and "quit" just before the choice.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/main_window.h"
#include "app/program.h"
#include "app/splash.h"
#include "platform/audio_output.h"
#include "platform/qt_dialogs.h"

namespace {

using namespace zelmor;

class AnsweringDialogs : public QtDialogs {
  public:
    MsgAnswer message(const std::string&, MsgButtons buttons, MsgIcon, const std::string&) override {
        switch (buttons) {
            case MsgButtons::YesNo:
            case MsgButtons::YesNoCancel:
                return MsgAnswer::Yes;
            case MsgButtons::AbortRetryIgnore:
                return MsgAnswer::Ignore;
            default:
                return MsgAnswer::Ok;
        }
    }
};

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

ARAYUZ* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<ARAYUZ*>(w); main && main->isVisible()) return main;
    return nullptr;
}

QMessageBox* shownNotice() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && box->objectName() == "notice" && box->isVisible() && box->text().contains("geri geldi"))
            return box;
    return nullptr;
}

// Twenty seconds of A at -12 dBFS.
WavSound tone() {
    WavSound sound{{44100, 1, 16}, {}};
    for (int i = 0; i < 20 * 44100; ++i) {
        const auto v = static_cast<std::int16_t>(8192 * std::sin(2 * M_PI * 440 * i / 44100.0));
        sound.samples.push_back(static_cast<std::uint8_t>(v & 0xFF));
        sound.samples.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return sound;
}

}  // namespace

int main(int argc, char** argv) {
    const bool server = argc > 1 && std::strcmp(argv[1], "server") == 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zelmor 2018");
    substituteWindowsFonts();
    AnsweringDialogs dialogs;
    SystemPlatformServices services;
    Program program(locateProgramFolder(), dialogs, services);
    const LostSoundDeviceNotices notices(dialogs);

    enum class Step { Start, WaitForNotice, Done } step = Step::Start;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ARAYUZ* window = mainWindow();
        if (step == Step::Start && window) {
            if (server) {
                SoundPlayer& player = program.services.audioOutput().player("pivo");
                player.openSound(tone());
                player.play();
                say("playing");
            } else {
                reportSoundDeviceLost("default");
                reportSoundDeviceBack("default");
            }
            step = Step::WaitForNotice;
        } else if (step == Step::WaitForNotice && window) {
            if (QMessageBox* notice = shownNotice()) {
                say("notice " + notice->text().toStdString());
                step = Step::Done;
                watch.stop();
                say("quit");
                window->menuItem(QString::fromUtf8("Mn_çıkış"))->trigger();
            }
        }
    });
    watch.start(50);
    return runProgram(program);
}
