#pragma once

// The one open MIDI output device of the program and the channel messages sent to it.
// Every failed call is reported with the system's text for its code, and the operation
// goes on as the caller expects.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/midi_output.h"

namespace zelmor {

// One entry of a device list: its text and the device number it stands for.
struct MidiDeviceItem {
    std::string text;
    int data = 0;
    bool operator==(const MidiDeviceItem&) const = default;
};

// status + data1 × 256 + data2 × 65,536.
std::uint32_t PackShortMsg(int status, int data1, int data2);

class MidiOut {
  public:
    MidiOut(MidiOutputSystem& system, Dialogs& dialogs) : system_(system), dialogs_(dialogs) {}

    // The mapper first when it has a name, then every device whose name can be read.
    std::vector<MidiDeviceItem> FillMidiOutDevices();
    // Closes the open device, then opens `id`. A failure is reported; the caller may try
    // another device (the player falls back to its first).
    bool MidiOutOpenDevice(int id);
    void MidiOutCloseDevice();
    // The result code of the send; a failure has been reported. While no device is open
    // only the first refused message is reported, until a device opens or
    // `reportNextRefusal` is called.
    int MidiOutSend(int status, int data1, int data2);
    void ShowMidiOutError(int code);
    void reportNextRefusal() { refusalReported_ = false; }

    std::uint32_t MidiOutHandle() const { return handle_; }

  private:
    MidiOutputSystem& system_;
    Dialogs& dialogs_;
    std::uint32_t handle_ = 0;
    bool refusalReported_ = false;
};

// The messages the player sends. Each returns false at the first message the device
// refused; the rest of that command is not sent, since it would be refused the same way.
bool MidiNoteOn(MidiOut& out, int channel, int note, int velocity);
// A note-on with velocity 0; status 0x80 is never sent.
bool MidiNoteOff(MidiOut& out, int channel, int note);
bool MidiPitchBend(MidiOut& out, int channel, int value);
bool MidiControlChange(MidiOut& out, int channel, int controller, int value);
// Bank select (controller 0), then the program.
bool MidiProgramChange(MidiOut& out, int channel, int bank, int program);
// All sound off (120) and all notes off (123) on channels 0 to 15 in turn.
bool MidiAllNotesOff(MidiOut& out);

struct BendBytes {
    int msb = 0, lsb = 0;
};
BendBytes SplitBend14(int value);

}  // namespace zelmor
