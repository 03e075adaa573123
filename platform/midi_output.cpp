#include "platform/midi_output.h"

#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/builtin_synth.h"
#include "platform/pcm_sink.h"
#include "platform/synth_schedule.h"

namespace zelmor {

std::string midiErrorText(int code) {
    switch (code) {
        case kMidiOk:
            return "The operation completed successfully.";
        case kMidiError:
            return "An unspecified MIDI error occurred.";
        case kMidiBadDeviceId:
            return "The specified MIDI device number is out of range.";
        case kMidiAllocated:
            return "The specified MIDI device is already in use.";
        case kMidiInvalidHandle:
            return "No MIDI output device is open.";
        case kMidiNoDriver:
            return "The MIDI device could not be started: its driver or data is missing.";
        case kMidiNoMemory:
            return "Not enough memory for the MIDI device.";
        case kMidiInvalidParam:
            return "An invalid MIDI message was passed.";
        default:
            return "MIDI error " + std::to_string(code) + ".";
    }
}

std::string generalMidiSoundFont() {
    for (const char* path :
         {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

// --- The machine's devices ----------------------------------------------------------------

namespace {

// How far the synthesizer's rendering may run ahead of the clock, and so how much later than
// it came a message is placed, before what the device itself holds. A message finds its
// frame not yet rendered whatever this is; it lets the rendering keep ahead of the device's
// demand when its thread wakes late, which on a busy machine may be by tens of
// milliseconds: a device left without samples drops out, begins again with more room
// (filling it before it plays), and the sound is heard that much later from then on.
constexpr auto kSynthLatency = std::chrono::milliseconds(50);

// How long the synthesizer renders silence, with no key down and nothing waiting, before its
// stream rests: then nothing is rendered or written until the next message, and that one is
// heard once the stream has filled its room again. Longer than a pause between two phrases
// or two clicks of the window, which find the stream running; longer than the longest rest
// the schedule keeps, so a note after it is placed where the rendering is.
constexpr int kQuietBeforeIdleMs = 3000;
// After "all notes off" (controller 123), which a player sends when its play is over, the
// stream rests as soon as the last tail has died away: no rest inside a piece comes then,
// and a stream left running on silence could only run dry.
constexpr int kQuietAfterAllNotesOffMs = 100;
// A block whose samples all stay within this is silence (the synthesizer dithers its output).
constexpr int kQuietLevel = 4;

// The built-in synthesizer while it is open: a thread renders it in small blocks into the
// audio layer's device, which paces the thread; each message is played at the frame its
// arrival time maps to. While nothing sounds the thread waits for a message, its stream at
// rest. The soundfont stays loaded after a close, since loading it takes a noticeable moment
// and the player reopens on every choice; so does the room its stream was given.
class SynthDevice {
  public:
    explicit SynthDevice(SynthSinkFactory makeSink) : makeSink_(std::move(makeSink)) {}
    int open() {
        if (!synth_) {
            std::string error;
            synth_ = BuiltinSynth::create(generalMidiSoundFont(), &error);
            if (!synth_) return kMidiNoDriver;
        }
        synth_->reset();
        schedule_.restart(SynthSchedule::Clock::now());
        running_ = true;
        thread_ = std::thread([this] { run(); });
        return kMidiOk;
    }
    void close() {
        {
            std::lock_guard lock(wakeM_);
            running_ = false;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        synth_->reset();
    }
    void send(std::uint32_t message) {
        {
            std::lock_guard lock(wakeM_);
            schedule_.post(message, SynthSchedule::Clock::now());
        }
        wake_.notify_one();
    }

  private:
    std::unique_ptr<PcmSink> openSink(const PcmFormat& format) {
        if (makeSink_) return makeSink_(format);
        const char* choice = std::getenv("ZELMOR_AUDIO");
        if (choice && std::string(choice) == "silent") return std::make_unique<ClockSink>(format, 30);
        const char* named = std::getenv("ZELMOR_AUDIO_DEVICE");
        const std::string device = named && *named ? named : "default";
        // A device that is not there yet or goes away (a sound server started late or
        // restarted) is tried again while the synthesizer plays, which meanwhile runs in time
        // heard by no one; its sound comes with the device.
        return returningSink([=, room = room_] { return openAlsaSink(device, format, nullptr, room); },
                             device, format, 30, steadySinkClock(), room_);
    }

    void run() {
        const PcmFormat format{BuiltinSynth::kSampleRate, 2, 16};
        std::unique_ptr<PcmSink> sink = openSink(format);
        constexpr int kBlock = 256;  // about 6 ms
        std::int16_t block[kBlock * 2];
        std::int64_t rendered = 0, quiet = 0;
        const auto frames = [](int ms) { return std::int64_t{BuiltinSynth::kSampleRate} * ms / 1000; };
        while (running_) {
            const std::int64_t idleAfter =
                frames(schedule_.playOver() ? kQuietAfterAllNotesOffMs : kQuietBeforeIdleMs);
            if (quiet >= idleAfter && schedule_.resting()) {
                // Nothing sounds: the stream rests, and nothing is rendered or written until
                // the next message.
                sink->rest();
                std::unique_lock lock(wakeM_);
                wake_.wait(lock, [&] { return !running_ || !schedule_.resting(); });
                quiet = 0;
                continue;
            }
            const auto now = SynthSchedule::Clock::now();
            if (const auto wait = schedule_.waitBefore(rendered + kBlock, now); wait.count() > 0) {
                std::this_thread::sleep_for(std::min<SynthSchedule::Clock::duration>(wait, kBlockTime));
                continue;
            }
            schedule_.takeDue(
                rendered, rendered + kBlock, now,
                [this](std::uint32_t message) { synth_->shortMessage(message); }, sink->framesLate() == 0);
            synth_->render(block, kBlock);
            rendered += kBlock;
            const bool silent = std::all_of(std::begin(block), std::end(block),
                                            [](std::int16_t v) { return std::abs(v) <= kQuietLevel; });
            quiet = silent ? quiet + kBlock : 0;
            if (!sink->write(reinterpret_cast<const std::uint8_t*>(block), kBlock))
                sink = std::make_unique<ClockSink>(format, 30);
        }
        sink->discard();
    }

    static constexpr auto kBlockTime = std::chrono::milliseconds(5);

    SynthSinkFactory makeSink_;
    std::unique_ptr<BuiltinSynth> synth_;
    SynthSchedule schedule_{BuiltinSynth::kSampleRate, kSynthLatency};
    std::shared_ptr<StreamRoom> room_ = std::make_shared<StreamRoom>();
    std::atomic<bool> running_{false};
    std::mutex wakeM_;
    std::condition_variable wake_;
    std::thread thread_;
};

class SystemMidiOutput : public MidiOutputSystem {
  public:
    explicit SystemMidiOutput(SynthSinkFactory makeSink) : synth_(std::move(makeSink)) {}
    ~SystemMidiOutput() override {
        if (synthOpen_) synth_.close();
    }

    // Ports come and go (a synthesizer started, a keyboard plugged in): each count looks
    // again, except while a port is open, whose number must keep meaning that port.
    int deviceCount() override {
        if (openId_ < 1) listPorts();
        return 1 + static_cast<int>(ports_.size());
    }

    int deviceName(int id, std::string& name) override {
        if (id == 0) {
            if (generalMidiSoundFont().empty()) return kMidiNoDriver;
            name = "Yerleşik sentezleyici";
            return kMidiOk;
        }
        if (id < 1 || id > static_cast<int>(ports_.size())) return kMidiBadDeviceId;
        name = ports_[static_cast<std::size_t>(id - 1)];
        return kMidiOk;
    }

    int open(std::uint32_t& handle, int id) override {
        if (openId_ >= 0) return kMidiAllocated;
        if (id < 0 || id > static_cast<int>(ports_.size())) return kMidiBadDeviceId;
        if (id == 0) {
            const int r = synth_.open();
            if (r != kMidiOk) return r;
            synthOpen_ = true;
        } else {
            try {
                port_ = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Zelmor");
                port_->openPort(static_cast<unsigned>(id - 1), "Zelmor out");
            } catch (const RtMidiError&) {
                port_.reset();
                return kMidiNoDriver;
            }
            if (!port_->isPortOpen()) {
                port_.reset();
                return kMidiNoDriver;
            }
        }
        openId_ = id;
        handle = static_cast<std::uint32_t>(++handleCount_);
        handle_ = handle;
        return kMidiOk;
    }

    int close(std::uint32_t handle) override {
        if (handle == 0 || handle != handle_) return kMidiInvalidHandle;
        if (openId_ == 0) {
            synth_.close();
            synthOpen_ = false;
        } else {
            port_.reset();
        }
        openId_ = -1;
        handle_ = 0;
        return kMidiOk;
    }

    int shortMessage(std::uint32_t handle, std::uint32_t message) override {
        if (handle == 0 || handle != handle_) return kMidiInvalidHandle;
        if ((message & 0x80) == 0) return kMidiInvalidParam;
        if (openId_ == 0) {
            synth_.send(message);
            return kMidiOk;
        }
        // Program change and channel pressure carry one data byte.
        const int status = message & 0xF0;
        const std::size_t size = status == 0xC0 || status == 0xD0 ? 2 : 3;
        const unsigned char bytes[3] = {static_cast<unsigned char>(message),
                                        static_cast<unsigned char>(message >> 8),
                                        static_cast<unsigned char>(message >> 16)};
        try {
            port_->sendMessage(bytes, size);
        } catch (const RtMidiError&) {
            return kMidiError;
        }
        return kMidiOk;
    }

    std::string errorText(int code) override { return midiErrorText(code); }

  private:
    void listPorts() {
        ports_.clear();
        // Without the sequencer device there is nothing to list; asking would only make the
        // sound library complain on the console.
        if (::access("/dev/snd/seq", R_OK | W_OK) != 0) return;
        try {
            RtMidiOut probe(RtMidi::LINUX_ALSA, "Zelmor");
            const unsigned n = probe.getPortCount();
            for (unsigned i = 0; i < n; ++i) ports_.push_back(probe.getPortName(i));
        } catch (const RtMidiError&) {
            ports_.clear();
        }
    }

    SynthDevice synth_;
    bool synthOpen_ = false;
    std::vector<std::string> ports_;
    std::unique_ptr<RtMidiOut> port_;
    int openId_ = -1;
    std::uint32_t handle_ = 0;
    int handleCount_ = 0;
};

}  // namespace

std::unique_ptr<MidiOutputSystem> createSystemMidiOutput() { return createSystemMidiOutput(nullptr); }

std::unique_ptr<MidiOutputSystem> createSystemMidiOutput(SynthSinkFactory makeSink) {
    return std::make_unique<SystemMidiOutput>(std::move(makeSink));
}

}  // namespace zelmor
