#pragma once

// A MIDI output double: devices with scripted results that log every call.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/midi_output.h"

namespace zelmor {

// Devices with scripted results; every call is logged in `calls`
// ("open 1", "close", "90 45 7F" for a message, with data bytes in hex) and every
// message that reached an open device is kept in `messages`, with when it came.
class RecordingMidiOutput : public MidiOutputSystem {
  public:
    struct Device {
        std::string name;
        int nameResult = kMidiOk;
        int openResult = kMidiOk;
        int closeResult = kMidiOk;
        int sendResult = kMidiOk;
    };
    std::vector<Device> devices;
    bool hasMapper = false;
    std::string mapperName = "Mapper";
    std::vector<std::string> calls;
    std::vector<std::uint32_t> messages;
    // When each of `messages` reached the device, by `clock`: the steady clock, or one the
    // test moves itself.
    using Clock = std::chrono::steady_clock;
    std::function<Clock::time_point()> clock = [] { return Clock::now(); };
    std::vector<Clock::time_point> messageTimes;

    int deviceCount() override { return static_cast<int>(devices.size()); }
    int deviceName(int id, std::string& name) override;
    int open(std::uint32_t& handle, int id) override;
    int close(std::uint32_t handle) override;
    int shortMessage(std::uint32_t handle, std::uint32_t message) override;
    std::string errorText(int code) override { return midiErrorText(code); }

    // The device open now (-1 for the mapper), or nothing.
    bool isOpen() const { return openHandle_ != 0; }
    int openDevice() const { return openDevice_; }

  private:
    std::uint32_t openHandle_ = 0, nextHandle_ = 0x100;
    int openDevice_ = -2;
};

}  // namespace zelmor
