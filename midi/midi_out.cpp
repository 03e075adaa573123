/*
 * Keeps one output handle and passes every device call through the MidiOutputSystem; any result
 * other than kMidiOk is shown in a message box with the system's text for that code. The channel
 * helpers add the channel to a status base and go through MidiOutSend, returning false at the
 * first refusal. A send with handle 0 still reaches the system: only its first refusal is shown,
 * until a device opens or closes or reportNextRefusal clears the flag.
 */
#include "midi/midi_out.h"

namespace zelmor {

// Each byte is masked to 8 bits: status 0x90, note 60 (0x3C) and velocity 127 (0x7F) give
// 0x7F3C90.
std::uint32_t PackShortMsg(int status, int data1, int data2) {
    return static_cast<std::uint32_t>(status & 0xFF) | static_cast<std::uint32_t>(data1 & 0xFF) << 8 |
           static_cast<std::uint32_t>(data2 & 0xFF) << 16;
}

std::vector<MidiDeviceItem> MidiOut::FillMidiOutDevices() {
    std::vector<MidiDeviceItem> items;
    std::string name;
    if (system_.deviceName(kMidiMapperId, name) == kMidiOk) items.push_back({name, kMidiMapperId});
    const int n = system_.deviceCount();
    for (int id = 0; id < n; ++id) {
        name.clear();
        if (system_.deviceName(id, name) == kMidiOk) items.push_back({name, id});
    }
    return items;
}

bool MidiOut::MidiOutOpenDevice(int id) {
    // Closing first means at most one handle is held; a failed open leaves handle_ at 0.
    MidiOutCloseDevice();
    std::uint32_t handle = 0;
    const int result = system_.open(handle, id);
    if (result != kMidiOk) {
        handle_ = 0;
        ShowMidiOutError(result);
        return false;
    }
    handle_ = handle;
    refusalReported_ = false;
    return true;
}

void MidiOut::MidiOutCloseDevice() {
    if (handle_ == 0) return;
    const int result = system_.close(handle_);
    if (result != kMidiOk) ShowMidiOutError(result);
    handle_ = 0;
    refusalReported_ = false;
}

int MidiOut::MidiOutSend(int status, int data1, int data2) {
    const int result = system_.shortMessage(handle_, PackShortMsg(status, data1, data2));
    if (result != kMidiOk) {
        // With a device open every refusal is shown; with none, only the first one until the flag
        // is cleared.
        if (handle_ != 0 || !refusalReported_) ShowMidiOutError(result);
        if (handle_ == 0) refusalReported_ = true;
    }
    return result;
}

void MidiOut::ShowMidiOutError(int code) {
    dialogs_.message(system_.errorText(code), MsgButtons::Ok, MsgIcon::None, kAppTitle);
}

bool MidiNoteOn(MidiOut& out, int channel, int note, int velocity) {
    return out.MidiOutSend(0x90 + channel, note, velocity) == kMidiOk;
}

bool MidiNoteOff(MidiOut& out, int channel, int note) {
    return out.MidiOutSend(0x90 + channel, note, 0) == kMidiOk;
}

// 32640 masks bits 7 to 13: 10000 = 78 × 128 + 16 gives msb 78 and lsb 16, and 8192 gives 64 and
// 0.
BendBytes SplitBend14(int value) { return {(value & 32640) / 128, value & 127}; }

bool MidiPitchBend(MidiOut& out, int channel, int value) {
    const BendBytes b = SplitBend14(value);
    // A pitch bend carries its low seven bits first.
    return out.MidiOutSend(0xE0 + channel, b.lsb, b.msb) == kMidiOk;
}

bool MidiControlChange(MidiOut& out, int channel, int controller, int value) {
    return out.MidiOutSend(0xB0 + channel, controller, value) == kMidiOk;
}

bool MidiProgramChange(MidiOut& out, int channel, int bank, int program) {
    // The && skips the program change when the bank select was refused.
    return MidiControlChange(out, channel, 0, bank) && out.MidiOutSend(0xC0 + channel, program, 0) == kMidiOk;
}

bool MidiAllNotesOff(MidiOut& out) {
    for (int channel = 0; channel < 16; ++channel)
        if (!MidiControlChange(out, channel, 120, 0) || !MidiControlChange(out, channel, 123, 0))
            return false;
    return true;
}

}  // namespace zelmor
