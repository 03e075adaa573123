// Against a real sound server: a null sink of the server, played to through ALSA's plugin
// for it and recorded from the sink's monitor. The server is started by
// sound_server_test.sh, which names the monitor in ZELMOR_TEST_MONITOR; without it these
// tests skip.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_output.h"
#include "platform/midi_output.h"
#include "platform/pcm_sink.h"
#include "tests/platform/sound_server_recording.h"

namespace zelmor {
namespace {

using namespace sound_server;

// Counts the sound devices told lost while it lives.
class LossCount : public SoundDeviceWatcher {
  public:
    void deviceLost(const std::string&) override { ++lost; }
    void deviceBack(const std::string&) override {}
    std::atomic<int> lost{0};

  private:
    SoundDeviceWatch watch_{*this};
};
using std::chrono::milliseconds;

// ALSA's device with every call timed: what the sink waited for, and how long, while
// the server held a playback back.
class TimedPcm : public PcmDevice {
  public:
    struct Call {
        double atS, tookS;
        std::string what;
        long result;
    };
    TimedPcm(std::shared_ptr<std::vector<Call>> log, std::shared_ptr<std::mutex> m)
        : device_(alsaPcmDevice()), log_(std::move(log)), m_(std::move(m)) {}

    int open(const std::string& name, const PcmFormat& format, int bufferMs) override {
        return static_cast<int>(timed("open", [&] { return device_->open(name, format, bufferMs); }));
    }
    int resize(int bufferMs) override {
        return static_cast<int>(timed("resize", [&] { return device_->resize(bufferMs); }));
    }
    void close() override { device_->close(); }
    long write(const std::uint8_t* frames, long count) override {
        return timed("write", [&] { return device_->write(frames, count); });
    }
    int wait(int ms) override {
        return static_cast<int>(timed("wait", [&] { return device_->wait(ms); }));
    }
    int recover(int error) override {
        return static_cast<int>(timed("recover", [&] { return device_->recover(error); }));
    }
    int prepare() override { return device_->prepare(); }
    int start() override {
        return static_cast<int>(timed("start", [&] { return device_->start(); }));
    }
    void drop() override { device_->drop(); }
    State state() override { return device_->state(); }
    long delay() override { return device_->delay(); }
    std::string errorText(int error) override { return device_->errorText(error); }

    static double now() {
        static const auto origin = std::chrono::steady_clock::now();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
    }

  private:
    template <class F>
    long timed(const char* what, F f) {
        const double t = now();
        const long r = f();
        std::lock_guard lock(*m_);
        log_->push_back({t, now() - t, what, r});
        return r;
    }
    std::unique_ptr<PcmDevice> device_;
    std::shared_ptr<std::vector<Call>> log_;
    std::shared_ptr<std::mutex> m_;
};

// `seconds` of 440 Hz at -12 dBFS, mono.
WavSound tone(double seconds) {
    WavSound sound{{kRate, 1, 16}, {}};
    const auto frames = static_cast<std::size_t>(kRate * seconds);
    sound.samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(8192 * std::sin(2 * M_PI * 440 * double(i) / kRate));
        sound.samples[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        sound.samples[2 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    return sound;
}

// The machine's MIDI devices, the built-in synthesizer first; null without a General MIDI
// soundfont, which the synthesizer needs.
std::unique_ptr<MidiOutputSystem> synthesizerOutput() {
    auto midi = createSystemMidiOutput();
    std::string name;
    if (midi->deviceCount() < 1 || midi->deviceName(0, name) != kMidiOk) return nullptr;
    return midi;
}

class SoundServer : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* monitor = std::getenv("ZELMOR_TEST_MONITOR");
        if (!monitor || !*monitor)
            GTEST_SKIP() << "no sound server started (sound_server_test.sh starts one)";
        startRecording();
    }
    // The recording is under way before anything plays.
    void startRecording(int latencyMs = 0) {
        recording_ = std::make_unique<MonitorRecording>(monitorName(), latencyMs);
        ASSERT_TRUE(recording_->running());
        for (int i = 0; i < 500 && recording_->size() == 0; ++i)
            std::this_thread::sleep_for(milliseconds(10));
        ASSERT_GT(recording_->size(), 0u);
        std::this_thread::sleep_for(milliseconds(300));
    }
    std::unique_ptr<MonitorRecording> recording_;
};

// The MIDI window's use: the synthesizer's row chosen, a moment later a note played, and
// so on, ten notes in a row; halfway the same row is chosen again, which opens the device
// anew. Each note is heard.
TEST_F(SoundServer, TenMidiPlaybacksInARowAreAllHeard) {
    setenv("ZELMOR_AUDIO_DEVICE", "pulse", 1);
    auto midi = synthesizerOutput();
    if (!midi) GTEST_SKIP() << "no General MIDI soundfont installed";
    LossCount told;
    std::uint32_t handle = 0;
    for (int i = 0; i < 10; ++i) {
        if (i % 5 == 0) {
            if (handle) midi->close(handle);
            ASSERT_EQ(midi->open(handle, 0), kMidiOk);
            midi->shortMessage(handle, 0xC0);  // piano
            std::this_thread::sleep_for(milliseconds(1500));
        }
        midi->shortMessage(handle, 0x7F4590);  // A, velocity 127
        std::this_thread::sleep_for(milliseconds(500));
        midi->shortMessage(handle, 0x004590);
        std::this_thread::sleep_for(milliseconds(700));
    }
    // The window keeps its device open after a playback: what the device still holds is heard.
    std::this_thread::sleep_for(milliseconds(2500));
    midi->close(handle);
    unsetenv("ZELMOR_AUDIO_DEVICE");
    const std::vector<Burst> heard = bursts(recording_->stop());
    EXPECT_EQ(heard.size(), 10u) << describe(heard);
    // Each note whole, the first after each opening too: half a second held and the
    // piano's release, alike to the frame of the measure.
    double longest = 0;
    for (const Burst& b : heard) longest = std::max(longest, b.lengthS);
    for (const Burst& b : heard) {
        EXPECT_GT(b.rmsDb, -35) << describe(heard);
        EXPECT_GE(b.lengthS, 0.6) << describe(heard);
        EXPECT_NEAR(b.lengthS, longest, 0.041) << describe(heard);
    }
    // As far apart as they were played, within each opening: the rests kept their length.
    for (std::size_t i = 1; heard.size() == 10u && i < heard.size(); ++i) {
        if (i != 5) {
            EXPECT_NEAR(heard[i].startS - heard[i - 1].startS, 1.2, 0.061) << describe(heard);
        }
    }
    EXPECT_EQ(told.lost, 0);
    std::printf("MIDI playbacks heard:\n%s", describe(heard).c_str());
}

// A note played on a device that is already running is heard at once, each of a few:
// within a tenth of a second of being sent, what the device holds included.
TEST_F(SoundServer, AMidiNoteIsHeardPromptlyOnARunningDevice) {
    recording_->stop();
    startRecording(10);
    setenv("ZELMOR_AUDIO_DEVICE", "pulse", 1);
    auto midi = synthesizerOutput();
    if (!midi) GTEST_SKIP() << "no General MIDI soundfont installed";
    std::uint32_t handle = 0;
    ASSERT_EQ(midi->open(handle, 0), kMidiOk);
    std::this_thread::sleep_for(milliseconds(2000));
    std::vector<MonitorRecording::Clock::time_point> sent;
    for (int i = 0; i < 3; ++i) {
        sent.push_back(MonitorRecording::Clock::now());
        midi->shortMessage(handle, 0x7F4590);
        std::this_thread::sleep_for(milliseconds(500));
        midi->shortMessage(handle, 0x004590);
        std::this_thread::sleep_for(milliseconds(700));
    }
    std::this_thread::sleep_for(milliseconds(500));
    midi->close(handle);
    unsetenv("ZELMOR_AUDIO_DEVICE");
    const std::vector<Burst> heard = bursts(recording_->stop());
    ASSERT_EQ(heard.size(), 3u) << describe(heard);
    std::printf("MIDI notes heard after they were sent:");
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const double after =
            std::chrono::duration<double>(recording_->timeOf(heard[i].startS) - sent[i]).count();
        std::printf(" %.3f s", after);
        EXPECT_LT(after, 0.1) << describe(heard);
    }
    std::printf("\n");
}

// A WAV image played to its end through a player and through the blocking call, ten
// times in turn, each heard.
TEST_F(SoundServer, TenWavPlaybacksInARowAreAllHeard) {
    // ALSA's device, every call it gets timed: whether a playback heard in two parts was
    // held back by the sink's waiting or by the server.
    auto calls = std::make_shared<std::vector<TimedPcm::Call>>();
    auto callsMutex = std::make_shared<std::mutex>();
    auto out = createPcmAudioOutput("pulse", [=] { return std::make_unique<TimedPcm>(calls, callsMutex); });
    std::vector<std::pair<double, double>> playbacks;  // when each began and ended
    const WavSound sound = tone(0.4);
    LossCount told;
    for (int i = 0; i < 10; ++i) {
        auto player = out->createPlayer();
        ASSERT_TRUE(player->openSound(sound));
        const double began = TimedPcm::now();
        ASSERT_TRUE(player->play());
        for (int w = 0; w < 300 && player->state() == PlayerState::Playing; ++w)
            std::this_thread::sleep_for(milliseconds(10));
        EXPECT_EQ(player->state(), PlayerState::Stopped) << "playback " << i;
        playbacks.emplace_back(began, TimedPcm::now());
        std::this_thread::sleep_for(milliseconds(600));
    }
    // Per playback: how long it took to play, the sink's longest wait and its waits that
    // found no room, the longest a write or an open took.
    for (std::size_t i = 0; i < playbacks.size(); ++i) {
        double longestWait = 0, longestWrite = 0, longestOpen = 0;
        int emptyWaits = 0, recovers = 0;
        std::lock_guard lock(*callsMutex);
        for (const TimedPcm::Call& c : *calls) {
            if (c.atS < playbacks[i].first || c.atS > playbacks[i].second) continue;
            if (c.what == "wait") {
                longestWait = std::max(longestWait, c.tookS);
                emptyWaits += c.result == 0;
            }
            if (c.what == "write") longestWrite = std::max(longestWrite, c.tookS);
            if (c.what == "open") longestOpen = std::max(longestOpen, c.tookS);
            recovers += c.what == "recover";
        }
        // A playback that took long: every call, to see who held the sound back.
        if (playbacks[i].second - playbacks[i].first > 2.2)
            for (const TimedPcm::Call& c : *calls)
                if (c.atS >= playbacks[i].first && c.atS <= playbacks[i].second)
                    std::printf("  %.3f %s %ld (%.3f s)\n", c.atS - playbacks[i].first, c.what.c_str(),
                                c.result, c.tookS);
        std::printf(
            "playback %zu: %.3f s to play; longest wait %.3f s, %d waits without room, "
            "longest write %.3f s, open %.3f s, %d recoveries\n",
            i, playbacks[i].second - playbacks[i].first, longestWait, emptyWaits, longestWrite, longestOpen,
            recovers);
    }
    const std::vector<Burst> heard = bursts(recording_->stop());
    EXPECT_EQ(heard.size(), 10u) << describe(heard);
    for (const Burst& b : heard) {
        EXPECT_NEAR(b.rmsDb, -15, 3) << describe(heard);  // a sine at -12 dBFS peak
        // Whole, its last tenth of a second included, to the frame of the measure.
        EXPECT_NEAR(b.lengthS, 0.405, 0.011) << describe(heard);
    }
    EXPECT_EQ(told.lost, 0);
    std::printf("WAV playbacks heard:\n%s", describe(heard).c_str());
}

// The server killed under a playback and started again a few seconds later: the
// playback goes on silently meanwhile and is heard again once the server is back; the
// loss is told once and the return once.
class SoundServerRestart : public SoundServer, public SoundDeviceWatcher {
  protected:
    void SetUp() override {
        if (!serverStarted()) GTEST_SKIP() << "no sound server started (sound_server_test.sh starts one)";
        SoundServer::SetUp();
        watch_.emplace(*this);
    }
    void deviceLost(const std::string&) override { ++lost; }
    void deviceBack(const std::string&) override {
        if (back++ == 0) backAt = std::chrono::steady_clock::now();
    }
    void TearDown() override {
        watch_.reset();
        // A test that failed half way leaves the server running for the next.
        if (std::system("pactl info >/dev/null 2>&1") != 0) startServer();
    }
    // Kills the server, keeps it down for `downMs`, starts it again and records its
    // monitor from then on.
    void restartServer(int downMs) {
        heardBefore = recording_->stop();
        killServer();
        std::this_thread::sleep_for(milliseconds(downMs));
        ASSERT_TRUE(startServer()) << "the server did not start again";
        restarted = std::chrono::steady_clock::now();
        recording_ = std::make_unique<MonitorRecording>(monitorName());
        ASSERT_TRUE(recording_->running());
    }
    std::atomic<int> lost{0}, back{0};
    std::vector<std::int16_t> heardBefore;
    std::chrono::steady_clock::time_point restarted;
    // The return is told once the device has played half a second again: when its sound
    // began, from the server's start.
    std::chrono::steady_clock::time_point backAt;
    double heardAgainAfter() const { return std::chrono::duration<double>(backAt - restarted).count() - 0.5; }
    std::optional<SoundDeviceWatch> watch_;
};

// Clarinet notes, which sound while their key is held, played over and over on the
// synthesizer from a thread of their own for as long as this lives.
class HeldNotes {
  public:
    HeldNotes(MidiOutputSystem& midi, std::uint32_t handle) : midi_(midi), handle_(handle) {
        midi_.shortMessage(handle_, 0x47C0);
        thread_ = std::thread([this] {
            while (playing_) {
                midi_.shortMessage(handle_, 0x7F4590);
                std::this_thread::sleep_for(milliseconds(250));
                midi_.shortMessage(handle_, 0x004590);
                std::this_thread::sleep_for(milliseconds(50));
            }
        });
    }
    ~HeldNotes() {
        playing_ = false;
        thread_.join();
    }

  private:
    MidiOutputSystem& midi_;
    std::uint32_t handle_;
    std::atomic<bool> playing_{true};
    std::thread thread_;
};

TEST_F(SoundServerRestart, MidiIsHeardAgainAfterTheServerComesBack) {
    setenv("ZELMOR_AUDIO_DEVICE", "pulse", 1);
    auto midi = synthesizerOutput();
    if (!midi) GTEST_SKIP() << "no General MIDI soundfont installed";
    std::uint32_t handle = 0;
    ASSERT_EQ(midi->open(handle, 0), kMidiOk);
    {
        HeldNotes notes(*midi, handle);
        std::this_thread::sleep_for(milliseconds(2500));
        restartServer(3000);
        std::this_thread::sleep_for(milliseconds(6000));
    }
    midi->close(handle);
    unsetenv("ZELMOR_AUDIO_DEVICE");
    const std::vector<std::int16_t> after = recording_->stop();
    std::printf(
        "MIDI: %.2f s heard before the server was killed; after it came back, sound again "
        "after %.2f s, %.2f s of 6 heard; lost told %d, back told %d\n",
        soundingSeconds(heardBefore), heardAgainAfter(), soundingSeconds(after), lost.load(), back.load());
    // Heard again at all: without the device tried again, nothing was heard to the end.
    // The synthesizer renders as it plays, so a machine short of time hears it in pieces.
    EXPECT_GT(soundingSeconds(heardBefore), 0.2);
    EXPECT_GT(soundingSeconds(after), 0.2) << describe(bursts(after));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(back, 1);
}

TEST_F(SoundServerRestart, AWavPlaybackIsHeardAgainAfterTheServerComesBack) {
    auto out = createAlsaAudioOutput("pulse");
    auto player = out->createPlayer();
    ASSERT_TRUE(player->openSound(tone(12)));
    ASSERT_TRUE(player->play());
    std::this_thread::sleep_for(milliseconds(2500));
    restartServer(3000);
    for (int w = 0; w < 2000 && player->state() == PlayerState::Playing; ++w)
        std::this_thread::sleep_for(milliseconds(10));
    EXPECT_EQ(player->state(), PlayerState::Stopped);
    const double left = std::chrono::duration<double>(std::chrono::steady_clock::now() - restarted).count();
    std::this_thread::sleep_for(milliseconds(500));
    const std::vector<std::int16_t> after = recording_->stop();
    std::printf(
        "WAV: %.2f s heard before the server was killed; after it came back, sound again "
        "after %.2f s, %.2f s of %.2f heard; lost told %d, back told %d\n",
        soundingSeconds(heardBefore), heardAgainAfter(), soundingSeconds(after), left, lost.load(),
        back.load());
    // A stream of the server takes about a second to start under load, and the device is
    // tried twice a second: most of what is left after the restart is heard.
    EXPECT_GT(soundingSeconds(heardBefore), 0.2);
    EXPECT_GT(soundingSeconds(after), left / 2) << describe(bursts(after));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(back, 1);
}

// The server down when the program starts and its first sounds play, started a moment
// later: a playback already running is heard within about a second and a half, and the
// next one is heard whole. The program's own choice of device ("default"), which the
// server's configuration takes only while it runs. The device missing at first is told as
// lost, its coming as its return.
class SoundServerLateStart : public SoundServerRestart {
  protected:
    void SetUp() override {
        SoundServerRestart::SetUp();
        if (IsSkipped()) return;
        recording_->stop();
        killServer();
        unsetenv("ZELMOR_AUDIO_DEVICE");
    }
    void startServerNow() {
        ASSERT_TRUE(startServer()) << "the server did not start";
        restarted = std::chrono::steady_clock::now();
        recording_ = std::make_unique<MonitorRecording>(monitorName());
        ASSERT_TRUE(recording_->running());
    }
    double secondsSinceStart() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - restarted).count();
    }
};

TEST_F(SoundServerLateStart, WavPlaybacksAreHeardOnceTheServerStarts) {
    auto out = createSystemAudioOutput();
    auto running = out->createPlayer();
    ASSERT_TRUE(running->openSound(tone(8)));
    ASSERT_TRUE(running->play());
    std::this_thread::sleep_for(milliseconds(2000));
    startServerNow();
    for (int w = 0; w < 2000 && running->state() == PlayerState::Playing; ++w)
        std::this_thread::sleep_for(milliseconds(10));
    EXPECT_EQ(running->state(), PlayerState::Stopped);
    const double left = secondsSinceStart();
    std::this_thread::sleep_for(milliseconds(300));
    const std::vector<std::int16_t> afterStart = recording_->stop();
    startRecording();
    auto next = out->createPlayer();
    ASSERT_TRUE(next->openSound(tone(1)));
    ASSERT_TRUE(next->play());
    for (int w = 0; w < 500 && next->state() == PlayerState::Playing; ++w)
        std::this_thread::sleep_for(milliseconds(10));
    std::this_thread::sleep_for(milliseconds(500));
    const std::vector<Burst> nextHeard = bursts(recording_->stop());
    std::printf(
        "WAV, server started late: the running playback heard again %.2f s after the server "
        "started, %.2f s of %.2f recorded; the next one heard %zu time(s), %.2f s of 1; lost "
        "told %d, back told %d\n",
        heardAgainAfter(), soundingSeconds(afterStart), left, nextHeard.size(),
        nextHeard.empty() ? 0.0 : nextHeard[0].lengthS, lost.load(), back.load());
    EXPECT_LE(heardAgainAfter(), 1.6);
    EXPECT_GT(soundingSeconds(afterStart), left - 2.5) << describe(bursts(afterStart));
    ASSERT_EQ(nextHeard.size(), 1u) << describe(nextHeard);
    EXPECT_NEAR(nextHeard[0].lengthS, 1.005, 0.011);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(back, 1);
}

TEST_F(SoundServerLateStart, MidiIsHeardOnceTheServerStarts) {
    auto midi = synthesizerOutput();
    if (!midi) GTEST_SKIP() << "no General MIDI soundfont installed";
    std::uint32_t handle = 0;
    ASSERT_EQ(midi->open(handle, 0), kMidiOk);
    {
        HeldNotes notes(*midi, handle);
        std::this_thread::sleep_for(milliseconds(2000));
        startServerNow();
        std::this_thread::sleep_for(milliseconds(5000));
    }
    std::this_thread::sleep_for(milliseconds(500));
    const std::vector<std::int16_t> afterStart = recording_->stop();
    // The next playback: the device chosen again, three notes.
    midi->close(handle);
    startRecording();
    ASSERT_EQ(midi->open(handle, 0), kMidiOk);
    std::this_thread::sleep_for(milliseconds(300));
    for (int i = 0; i < 3; ++i) {
        midi->shortMessage(handle, 0x7F4590);
        std::this_thread::sleep_for(milliseconds(500));
        midi->shortMessage(handle, 0x004590);
        std::this_thread::sleep_for(milliseconds(700));
    }
    std::this_thread::sleep_for(milliseconds(2500));
    midi->close(handle);
    const std::vector<Burst> nextHeard = bursts(recording_->stop());
    std::printf(
        "MIDI, server started late: heard %.2f s after the server started, %.2f s of 5.5 "
        "recorded; the next playback's notes:\n%slost told %d, back told %d\n",
        heardAgainAfter(), soundingSeconds(afterStart), describe(nextHeard).c_str(), lost.load(),
        back.load());
    EXPECT_LE(heardAgainAfter(), 1.6);
    EXPECT_GT(soundingSeconds(afterStart), 2.5) << describe(bursts(afterStart));
    ASSERT_EQ(nextHeard.size(), 3u) << describe(nextHeard);
    // Each whole, the first after the opening too, and as far apart as they were played.
    for (const Burst& b : nextHeard) {
        EXPECT_GE(b.lengthS, 0.6) << describe(nextHeard);
        EXPECT_NEAR(b.lengthS, nextHeard.back().lengthS, 0.041) << describe(nextHeard);
    }
    for (std::size_t i = 1; i < nextHeard.size(); ++i)
        EXPECT_NEAR(nextHeard[i].startS - nextHeard[i - 1].startS, 1.2, 0.061) << describe(nextHeard);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(back, 1);
}

}  // namespace
}  // namespace zelmor
