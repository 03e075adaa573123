#pragma once

// The MIDI player window main_midi: an instrument list, an output-device list, a play and
// a stop button. It wires them to the player in midi/; the window object is made on the
// first opening and kept for the whole run, with the player's state.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "midi/midi_player.h"
#include "platform/midi_output.h"
#include "platform/sleeper.h"

class QAction;
class QListWidget;

namespace zelmor {

class ARAYUZ;
struct Program;

// Where the player's device and waits come from; tests put a recording backend and a
// scripted sleeper here before the window is first opened.
struct MidiServices {
    std::function<std::unique_ptr<MidiOutputSystem>()> makeOutput = [] { return createSystemMidiOutput(); };
    std::function<std::unique_ptr<Sleeper>()> makeSleeper = [] { return std::make_unique<ClockSleeper>(); };
};
MidiServices& midiServices();

class MidiWindow : public QWidget, public MidiPlayerHost {
    Q_OBJECT
  public:
    MidiWindow(ARAYUZ& mainWindow, Program& program);
    ~MidiWindow() override;

    void Form_Load();
    void Form_Unload();
    MidiPlayer& player() { return *player_; }
    MidiOutputSystem& output() { return *output_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void createControls();
    void showDeviceRow(int row) override;

    ARAYUZ& main_;
    Program& program_;
    std::unique_ptr<MidiOutputSystem> output_;
    std::unique_ptr<Sleeper> sleeper_;
    std::unique_ptr<MidiPlayer> player_;
    QListWidget* devices_ = nullptr;
    QListWidget* instruments_ = nullptr;
    bool syncing_ = false;
    // The main window's menu-bar entries as the view left them: enabling the window
    // again enables every menu, so each gets its own state back on closing.
    std::vector<std::pair<QPointer<QAction>, bool>> menuStates_;
    // The device row current when the mouse went down on the list: a click on that same
    // row chooses it again.
    int rowAtPress_ = -1;
};

// But_MidiKaydet of the plan frame opens the player.
void connectMidiButton(ARAYUZ& window);
// The player window once it has been opened, else null.
MidiWindow* midiWindow(ARAYUZ& window);

}  // namespace zelmor
