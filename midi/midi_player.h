#pragma once

// The MIDI player's state and behaviour without its window: the device and instrument
// choices, the degree tables and the playback of the ticked passages, one melody note at
// a time on channel 0 with a pitch bend for each koma: the first voice of the rendered
// sound, in the passage's çeşni and on the passage's time. The window only wires its
// controls to these procedures.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "midi/degree_tables.h"
#include "midi/midi_out.h"
#include "midi/midi_player_host.h"
#include "midi/xtimer.h"
#include "model/genus.h"
#include "model/score.h"
#include "perform/plan_state.h"
#include "platform/dialogs.h"
#include "platform/sleeper.h"

namespace zelmor {

struct MidiInstrument {
    const char* name;  // UTF-8
    int program;       // General MIDI, bank 0
};
extern const std::array<MidiInstrument, 5> kMidiInstruments;

struct MidiPlayerContext {
    Score& score;
    // The genera the passages' çeşni choices name.
    const GenusTable& genera;
    PerformState& plan;
    Dialogs& dialogs;
    MidiOutputSystem& system;
    Sleeper& sleeper;
    MidiPlayerHost& host;
    // Lets the window system handle what is pending (between two entries of a playback).
    std::function<void()> processEvents;
};

// True when at least one item of the passage list is ticked.
bool anyPassageTicked(const PassageList& list);

class MidiPlayer {
  public:
    explicit MidiPlayer(MidiPlayerContext context);

    // The load steps after the main window is disabled: the lists filled (fillLists), then
    // the first device and the first instrument chosen, the bend centred, the tables built
    // (start). The window shows the lists between the two.
    void load() {
        fillLists();
        start();
    }
    void fillLists();
    void start();
    void FillInstrumentList();
    void List1_Click(int row);
    void lst_sound_list_Click(int index);
    void yürüt_Click();
    void durdur_Click() { MidiStopRequested = 1; }
    void Form_LostFocus() { out_.MidiOutCloseDevice(); }
    // The player's part of the unload: a running playback is asked to stop, the device closes.
    void Form_Unload();
    void yürüt11();

    const std::vector<MidiDeviceItem>& deviceItems() const { return devices_; }
    const std::vector<std::string>& instrumentItems() const { return instruments_; }
    int deviceRow() const { return deviceRow_; }
    int instrumentRow() const { return instrumentRow_; }
    bool playing() const { return playing_; }
    MidiOut& out() { return out_; }

    DegreeTables tables;
    // Milliseconds per tick; kept from one passage and one playback to the next.
    double MidiTickMs = 0;
    std::uint8_t MidiStopRequested = 0;
    std::int16_t MidiDeviceOpen = 0;
    int PassageLoopIndex = 0;
    std::optional<xTimer> stopwatch;

  private:
    // After a device that did not open: the first device instead, once. True when it opened.
    bool fallBackToFirstDevice();
    // The General MIDI program of the instrument row chosen.
    static int programOf(int instrumentRow);
    // Passage p; false when the device refused a message or a stop was asked for: the
    // playback ends there.
    bool playPassage(int p);
    // The play is over, stopped or played to its end: "all notes off" says so to the device.
    void playEnded();

    MidiPlayerContext c_;
    MidiOut out_;
    PitchTables pitch_;
    std::vector<MidiDeviceItem> devices_;
    std::vector<std::string> instruments_;
    int deviceRow_ = -1, instrumentRow_ = -1;
    bool fallingBack_ = false;
    bool playing_ = false;
};

}  // namespace zelmor
