// The machine's MIDI devices: the built-in synthesizer first, sequencer ports after it
// only where a sequencer exists; the handle rules of open, close and send.

#include "platform/midi_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "platform/pcm_sink.h"

namespace zelmor::testing {
namespace {

TEST(SystemMidiOutput, BuiltInSynthesizerFirstAndNoMapper) {
    setenv("ZELMOR_AUDIO", "silent", 1);
    struct Restore {
        ~Restore() { unsetenv("ZELMOR_AUDIO"); }
    } restore;
    auto midi = createSystemMidiOutput();
    std::string name;
    EXPECT_EQ(midi->deviceName(kMidiMapperId, name), kMidiBadDeviceId);
    ASSERT_GE(midi->deviceCount(), 1);
    if (::access("/dev/snd/seq", F_OK) != 0) {
        EXPECT_EQ(midi->deviceCount(), 1);  // no sequencer: nothing more
    }
    if (generalMidiSoundFont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    ASSERT_EQ(midi->deviceName(0, name), kMidiOk);
    EXPECT_EQ(name, "Yerleşik sentezleyici");
    EXPECT_EQ(midi->deviceName(midi->deviceCount(), name), kMidiBadDeviceId);

    std::uint32_t handle = 0;
    EXPECT_EQ(midi->shortMessage(0, 0x007F4590), kMidiInvalidHandle);
    ASSERT_EQ(midi->open(handle, 0), kMidiOk);
    EXPECT_NE(handle, 0u);
    std::uint32_t second = 0;
    EXPECT_EQ(midi->open(second, 0), kMidiAllocated);
    EXPECT_EQ(midi->shortMessage(handle, 0x007F4590), kMidiOk);
    EXPECT_EQ(midi->shortMessage(handle, 0x00004590), kMidiOk);
    EXPECT_EQ(midi->shortMessage(handle, 0x00000045), kMidiInvalidParam);  // no status byte
    EXPECT_EQ(midi->close(handle), kMidiOk);
    EXPECT_EQ(midi->shortMessage(handle, 0x007F4590), kMidiInvalidHandle);
    EXPECT_EQ(midi->close(handle), kMidiInvalidHandle);
    // Open again after a close: the loaded synthesizer is used anew.
    ASSERT_EQ(midi->open(handle, 0), kMidiOk);
    EXPECT_EQ(midi->close(handle), kMidiOk);
}

// The synthesizer's sound, counted: what was written, and how often the stream was let rest.
struct SynthSinkLog {
    std::atomic<int> writes{0}, rests{0}, loud{0};
    std::atomic<std::int64_t> frames{0};
};
class CountingSink : public PcmSink {
  public:
    explicit CountingSink(std::shared_ptr<SynthSinkLog> log) : log_(std::move(log)) {}
    bool write(const std::uint8_t* frames, std::int64_t count) override {
        ++log_->writes;
        log_->frames += count;
        for (std::int64_t i = 0; i < count * 2; ++i) {
            const auto v = static_cast<std::int16_t>(frames[2 * i] | frames[2 * i + 1] << 8);
            if (v > 1000 || v < -1000) {
                ++log_->loud;
                break;
            }
        }
        return true;
    }
    std::int64_t queuedFrames() override { return 0; }
    void flush() override {}
    void discard() override {}
    void rest() override { ++log_->rests; }

  private:
    std::shared_ptr<SynthSinkLog> log_;
};

// Waits for `done` as long as a thread that is given no processor time for a while may
// take; false only when it never comes.
bool eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The built-in synthesizer writing into a counting sink.
struct CountedSynth {
    std::shared_ptr<SynthSinkLog> log = std::make_shared<SynthSinkLog>();
    std::unique_ptr<MidiOutputSystem> midi =
        createSystemMidiOutput([log = log](const PcmFormat&) { return std::make_unique<CountingSink>(log); });
    std::uint32_t handle = 0;
    int send(std::uint32_t message) { return midi->shortMessage(handle, message); }
    // A4 sounds until it is heard, then its key goes up.
    void playNote() {
        const int loud = log->loud;
        ASSERT_EQ(send(0x7F4590), kMidiOk);
        ASSERT_TRUE(eventually([&] { return log->loud > loud; })) << "the note never sounded";
        ASSERT_EQ(send(0x004590), kMidiOk);
    }
};

// Once its notes have died away the synthesizer lets its stream rest and does no work:
// nothing is rendered or written until the next note, which sounds again.
TEST(SystemMidiOutput, TheSynthesizerDoesNoWorkWhileNothingSounds) {
    if (generalMidiSoundFont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    CountedSynth synth;
    ASSERT_EQ(synth.midi->open(synth.handle, 0), kMidiOk);
    synth.playNote();
    ASSERT_TRUE(eventually([&] { return synth.log->rests > 0; })) << "the stream never rested";
    const int writes = synth.log->writes;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(synth.log->writes, writes) << "written to at rest";
    EXPECT_EQ(synth.log->rests, 1);
    synth.playNote();
    EXPECT_EQ(synth.midi->close(synth.handle), kMidiOk);
}

// After "all notes off", which a player sends at the end of its play, the stream rests once
// the tail has died away, not after the pause that keeps it running between two phrases:
// counted in frames written, which a busy machine does not change.
TEST(SystemMidiOutput, AfterAllNotesOffTheStreamRestsOnceTheTailHasDiedAway) {
    if (generalMidiSoundFont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    struct Case {
        bool allNotesOff;
        double leastS, mostS;
    } cases[] = {{true, 0.0, 1.5}, {false, 3.0, 60.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allNotesOff ? "all notes off" : "a key up alone");
        CountedSynth synth;
        ASSERT_EQ(synth.midi->open(synth.handle, 0), kMidiOk);
        synth.playNote();
        const std::int64_t atKeyUp = synth.log->frames;
        if (c.allNotesOff) {
            ASSERT_EQ(synth.send(0x007BB0), kMidiOk);
        }
        ASSERT_TRUE(eventually([&] { return synth.log->rests > 0; })) << "the stream never rested";
        const double seconds = static_cast<double>(synth.log->frames - atKeyUp) / 44100;
        EXPECT_GE(seconds, c.leastS);
        EXPECT_LE(seconds, c.mostS);
        EXPECT_EQ(synth.midi->close(synth.handle), kMidiOk);
    }
}

TEST(SystemMidiOutput, EveryCodeHasAText) {
    for (int code : {kMidiError, kMidiBadDeviceId, kMidiAllocated, kMidiInvalidHandle, kMidiNoDriver,
                     kMidiNoMemory, kMidiInvalidParam}) {
        EXPECT_FALSE(midiErrorText(code).empty());
        EXPECT_NE(midiErrorText(code), midiErrorText(kMidiOk));
    }
}

}  // namespace
}  // namespace zelmor::testing
