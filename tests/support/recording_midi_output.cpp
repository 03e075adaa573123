/*
 * Backs the scripted MIDI double. Results come from each Device's scripted codes, and the mapper
 * id is a further device that exists only with hasMapper. Open, close and shortMessage share one
 * held handle and device id, so only one device is open at a time.
 */
#include "tests/support/recording_midi_output.h"

#include <cstdio>

namespace zelmor {

namespace {
// Two upper-case hex digits of the low byte only: hexByte(0x7F4590) gives "90".
std::string hexByte(int b) {
    char s[4];
    std::snprintf(s, sizeof s, "%02X", b & 0xFF);
    return s;
}
}  // namespace

int RecordingMidiOutput::deviceName(int id, std::string& name) {
    // The mapper id is answered first, by hasMapper alone, before the range check.
    if (id == kMidiMapperId) {
        if (!hasMapper) return kMidiBadDeviceId;
        name = mapperName;
        return kMidiOk;
    }
    if (id < 0 || id >= deviceCount()) return kMidiBadDeviceId;
    const Device& d = devices[static_cast<std::size_t>(id)];
    // A scripted name failure returns its code and leaves name untouched.
    if (d.nameResult != kMidiOk) return d.nameResult;
    name = d.name;
    return kMidiOk;
}

int RecordingMidiOutput::open(std::uint32_t& handle, int id) {
    // The call is logged before any check, so refused opens show in calls too.
    calls.push_back("open " + std::to_string(id));
    int result = kMidiOk;
    if (id == kMidiMapperId)
        result = hasMapper ? kMidiOk : kMidiBadDeviceId;
    else if (id < 0 || id >= deviceCount())
        result = kMidiBadDeviceId;
    else
        result = devices[static_cast<std::size_t>(id)].openResult;
    // A second open while a handle is held fails with kMidiAllocated, even if the device itself
    // would open.
    if (result == kMidiOk && openHandle_ != 0) result = kMidiAllocated;  // one device at a time
    if (result != kMidiOk) return result;
    // Handles start at 0x100 and only grow, so 0 means none open and a handle from an earlier open
    // is rejected.
    handle = openHandle_ = nextHandle_++;
    openDevice_ = id;
    return kMidiOk;
}

int RecordingMidiOutput::close(std::uint32_t handle) {
    calls.push_back("close");
    // Handle 0, or any handle but the current one, is refused without changing state.
    if (handle == 0 || handle != openHandle_) return kMidiInvalidHandle;
    const int id = openDevice_;
    openHandle_ = 0;
    // The slot is freed before the scripted closeResult is returned, so even a failing close lets
    // the next open succeed; the mapper always closes with kMidiOk.
    openDevice_ = -2;
    return id >= 0 ? devices[static_cast<std::size_t>(id)].closeResult : kMidiOk;
}

int RecordingMidiOutput::shortMessage(std::uint32_t handle, std::uint32_t message) {
    // The low three bytes are logged as status and data, so 0x7F4590 becomes "90 45 7F", even for
    // an invalid handle.
    calls.push_back(hexByte(message) + " " + hexByte(message >> 8) + " " + hexByte(message >> 16));
    if (handle == 0 || handle != openHandle_) return kMidiInvalidHandle;
    const int result = openDevice_ >= 0 ? devices[static_cast<std::size_t>(openDevice_)].sendResult : kMidiOk;
    // Only messages the device accepted are kept, each with a clock time, so messages and
    // messageTimes stay the same length.
    if (result == kMidiOk) {
        messages.push_back(message);
        messageTimes.push_back(clock());
    }
    return result;
}

}  // namespace zelmor
