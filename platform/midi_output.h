#pragma once

// MIDI output in the shape the player expects of a system: numbered output devices with
// names, a handle per open device, packed three-byte channel messages and a result code
// with a text for every call. Device 0 is the built-in software synthesizer; the ALSA
// sequencer's writable ports follow. A machine without a sequencer simply has no further
// devices. Nothing here shows a message; the callers report the codes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmor {

// Result codes of the calls; 0 is success.
enum MidiResult : int {
    kMidiOk = 0,
    kMidiError = 1,          // unspecified failure
    kMidiBadDeviceId = 2,    // no device with that number
    kMidiAllocated = 4,      // the device is in use
    kMidiInvalidHandle = 5,  // no open device behind the handle
    kMidiNoDriver = 6,       // the device's driver or data is missing
    kMidiNoMemory = 7,
    kMidiInvalidParam = 11,
};

// The number that stands for the system's default mapping device. This system has none:
// asking for its name fails, so lists built from the devices leave it out.
constexpr int kMidiMapperId = -1;

class MidiOutputSystem {
  public:
    virtual ~MidiOutputSystem() = default;
    virtual int deviceCount() = 0;
    // kMidiOk and the device's name, or the reason it cannot be read.
    virtual int deviceName(int id, std::string& name) = 0;
    // Opens device `id`; on success `handle` is a non-zero value for the other calls.
    virtual int open(std::uint32_t& handle, int id) = 0;
    virtual int close(std::uint32_t handle) = 0;
    // status | data1 << 8 | data2 << 16.
    virtual int shortMessage(std::uint32_t handle, std::uint32_t message) = 0;
    virtual std::string errorText(int code) = 0;
};

// The text for a result code, as every system here gives it.
std::string midiErrorText(int code);

// The machine's devices: the built-in synthesizer, whose sound goes to the audio layer's
// device (or a silent clock when none opens), then the sequencer's writable ports.
std::unique_ptr<MidiOutputSystem> createSystemMidiOutput();

// The General MIDI soundfont the built-in synthesizer plays; empty when not installed.
std::string generalMidiSoundFont();

// For tests: devices with scripted results; every call is logged in `calls`
// ("open 1", "close", "90 45 7F" for a message, with data bytes in hex) and every
// message that reached an open device is kept in `messages`.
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
