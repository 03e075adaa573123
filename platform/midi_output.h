#pragma once

// MIDI output in the shape the player expects of a system: numbered output devices with
// names, a handle per open device, packed three-byte channel messages and a result code
// with a text for every call. Device 0 is the built-in software synthesizer; the ALSA
// sequencer's writable ports follow. A machine without a sequencer simply has no further
// devices. Nothing here shows a message; the callers report the codes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zelmor {

class PcmSink;
struct PcmFormat;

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
// The same, the built-in synthesizer's sound going to the sinks `makeSink` gives.
using SynthSinkFactory = std::function<std::unique_ptr<PcmSink>(const PcmFormat&)>;
std::unique_ptr<MidiOutputSystem> createSystemMidiOutput(SynthSinkFactory makeSink);

// The General MIDI soundfont the built-in synthesizer plays; empty when not installed.
std::string generalMidiSoundFont();

}  // namespace zelmor
