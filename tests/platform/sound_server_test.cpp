// Against a real sound server: a null sink of the server, played to through ALSA's plugin
// for it and recorded from the sink's monitor. The server is started by
// sound_server_test.sh, which names the monitor in ZELMOR_TEST_MONITOR; without it these
// tests skip.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_output.h"
#include "platform/midi_output.h"
#include "platform/pcm_sink.h"

extern char** environ;

namespace zelmor {
namespace {

using std::chrono::milliseconds;
constexpr int kRate = 44100;

// Records the monitor, mono 16-bit, for as long as it lives.
class MonitorRecording {
  public:
    explicit MonitorRecording(const std::string& monitor) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string device = "--device=" + monitor;
        // The recorder's own latency (the server's default) leaves the sink's timing as a
        // player alone would find it; a short one keeps every stream of the sink running.
        const char* argv[] = {"parec",        device.c_str(), "--format=s16le", "--rate=44100",
                              "--channels=1", "--raw",        nullptr};
        if (posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        fd_ = fds[0];
        reader_ = std::thread([this] {
            std::int16_t block[1024];
            for (ssize_t n; (n = ::read(fd_, block, sizeof block)) > 0;) {
                std::lock_guard lock(m_);
                samples_.insert(samples_.end(), block, block + n / 2);
            }
        });
    }
    ~MonitorRecording() { stop(); }
    bool running() const { return pid_ > 0; }
    std::size_t size() {
        std::lock_guard lock(m_);
        return samples_.size();
    }
    std::vector<std::int16_t> stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        std::lock_guard lock(m_);
        return samples_;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::mutex m_;
    std::vector<std::int16_t> samples_;
};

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

    int open(const std::string& name, const PcmFormat& format) override {
        return static_cast<int>(timed("open", [&] { return device_->open(name, format); }));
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

struct Burst {
    double startS, lengthS, rmsDb;
};

// Stretches of sound: 10 ms frames louder than -45 dBFS, joined across gaps under 150 ms;
// stretches under 100 ms (a click) are left out.
std::vector<Burst> bursts(const std::vector<std::int16_t>& x) {
    constexpr std::size_t frame = kRate / 100;
    std::vector<double> level;
    for (std::size_t i = 0; i + frame <= x.size(); i += frame) {
        double e = 0;
        for (std::size_t j = i; j < i + frame; ++j) e += double(x[j]) * x[j];
        level.push_back(e / frame);
    }
    const double threshold = std::pow(32768.0 * std::pow(10, -45 / 20.0), 2);
    std::vector<Burst> out;
    std::size_t i = 0;
    while (i < level.size()) {
        if (level[i] <= threshold) {
            ++i;
            continue;
        }
        std::size_t end = i, quiet = 0;
        double energy = 0;
        for (std::size_t j = i; j < level.size() && quiet < 15; ++j) {
            if (level[j] > threshold) {
                end = j;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        for (std::size_t j = i; j <= end; ++j) energy += level[j];
        const std::size_t frames = end - i + 1;
        if (frames >= 10)
            out.push_back(
                {i / 100.0, frames / 100.0, 10 * std::log10(energy / frames / (32768.0 * 32768.0))});
        i = end + 1;
    }
    return out;
}

// When the recording first sounds, in seconds from its start; -1 when it never does.
double firstSound(const std::vector<std::int16_t>& x) {
    constexpr std::size_t frame = kRate / 100;
    const double threshold = std::pow(32768.0 * std::pow(10, -45 / 20.0), 2);
    for (std::size_t i = 0; i + frame <= x.size(); i += frame) {
        double e = 0;
        for (std::size_t j = i; j < i + frame; ++j) e += double(x[j]) * x[j];
        if (e / frame > threshold) return static_cast<double>(i) / kRate;
    }
    return -1;
}

// How long the recording sounds: its 10 ms frames louder than -45 dBFS, in seconds.
double soundingSeconds(const std::vector<std::int16_t>& x) {
    constexpr std::size_t frame = kRate / 100;
    const double threshold = std::pow(32768.0 * std::pow(10, -45 / 20.0), 2);
    int loud = 0;
    for (std::size_t i = 0; i + frame <= x.size(); i += frame) {
        double e = 0;
        for (std::size_t j = i; j < i + frame; ++j) e += double(x[j]) * x[j];
        loud += e / frame > threshold;
    }
    return loud / 100.0;
}

std::string describe(const std::vector<Burst>& b) {
    std::string s;
    for (const Burst& x : b)
        s += "  at " + std::to_string(x.startS) + " s, " + std::to_string(x.lengthS) + " s, " +
             std::to_string(x.rmsDb) + " dBFS\n";
    return s;
}

class SoundServer : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* monitor = std::getenv("ZELMOR_TEST_MONITOR");
        if (!monitor || !*monitor)
            GTEST_SKIP() << "no sound server started (sound_server_test.sh starts one)";
        recording_ = std::make_unique<MonitorRecording>(monitor);
        ASSERT_TRUE(recording_->running());
        // The recording is under way before anything plays.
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
    auto midi = createSystemMidiOutput();
    std::string name;
    ASSERT_GE(midi->deviceCount(), 1);
    if (midi->deviceName(0, name) != kMidiOk) GTEST_SKIP() << "no General MIDI soundfont installed";
    std::atomic<int> lost{0};
    setSoundDeviceLostHandler([&](const std::string&) { ++lost; });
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
    setSoundDeviceLostHandler(nullptr);
    unsetenv("ZELMOR_AUDIO_DEVICE");
    const std::vector<Burst> heard = bursts(recording_->stop());
    EXPECT_EQ(heard.size(), 10u) << describe(heard);
    for (const Burst& b : heard) EXPECT_GT(b.rmsDb, -35) << describe(heard);
    EXPECT_EQ(lost, 0);
    std::printf("MIDI playbacks heard:\n%s", describe(heard).c_str());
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
    std::vector<std::int16_t> tone(kRate * 2 / 5);     // 0.4 s of 440 Hz at -12 dBFS
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(8192 * std::sin(2 * M_PI * 440 * double(i) / kRate));
    WavSound sound{{kRate, 1, 16}, {}};
    sound.samples.resize(tone.size() * 2);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        sound.samples[2 * i] = static_cast<std::uint8_t>(tone[i] & 0xFF);
        sound.samples[2 * i + 1] = static_cast<std::uint8_t>((tone[i] >> 8) & 0xFF);
    }
    std::atomic<int> lost{0};
    setSoundDeviceLostHandler([&](const std::string&) { ++lost; });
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
    setSoundDeviceLostHandler(nullptr);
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
        EXPECT_NEAR(b.lengthS, 0.4, 0.06) << describe(heard);
    }
    EXPECT_EQ(lost, 0);
    std::printf("WAV playbacks heard:\n%s", describe(heard).c_str());
}

// The server killed under a playback and started again a few seconds later: the
// playback goes on silently meanwhile and is heard again once the server is back; the
// loss is told once and the return once.
class SoundServerRestart : public SoundServer {
  protected:
    void SetUp() override {
        start_ = std::getenv("ZELMOR_TEST_SERVER_START") ? std::getenv("ZELMOR_TEST_SERVER_START") : "";
        if (start_.empty()) GTEST_SKIP() << "no sound server started (sound_server_test.sh starts one)";
        SoundServer::SetUp();
        setSoundDeviceLostHandler([this](const std::string&) { ++lost; });
        setSoundDeviceBackHandler([this](const std::string&) { ++back; });
    }
    void TearDown() override {
        setSoundDeviceLostHandler(nullptr);
        setSoundDeviceBackHandler(nullptr);
    }
    // Kills the server, keeps it down for `downMs`, starts it again and records its
    // monitor from then on.
    void restartServer(int downMs) {
        heardBefore = recording_->stop();
        ASSERT_EQ(std::system("pulseaudio --kill"), 0);
        for (int i = 0; i < 50 && std::system("pactl info >/dev/null 2>&1") == 0; ++i)
            std::this_thread::sleep_for(milliseconds(100));
        std::this_thread::sleep_for(milliseconds(downMs));
        ASSERT_EQ(std::system(start_.c_str()), 0) << "the server did not start again";
        restarted = std::chrono::steady_clock::now();
        recording_ = std::make_unique<MonitorRecording>(std::getenv("ZELMOR_TEST_MONITOR"));
        ASSERT_TRUE(recording_->running());
    }
    std::string start_;
    std::atomic<int> lost{0}, back{0};
    std::vector<std::int16_t> heardBefore;
    std::chrono::steady_clock::time_point restarted;
};

TEST_F(SoundServerRestart, MidiIsHeardAgainAfterTheServerComesBack) {
    setenv("ZELMOR_AUDIO_DEVICE", "pulse", 1);
    auto midi = createSystemMidiOutput();
    std::string name;
    ASSERT_GE(midi->deviceCount(), 1);
    if (midi->deviceName(0, name) != kMidiOk) GTEST_SKIP() << "no General MIDI soundfont installed";
    std::uint32_t handle = 0;
    ASSERT_EQ(midi->open(handle, 0), kMidiOk);
    midi->shortMessage(handle, 0x47C0);  // a clarinet, which sounds while its key is held
    std::atomic<bool> playing{true};
    std::thread notes([&] {
        while (playing) {
            midi->shortMessage(handle, 0x7F4590);
            std::this_thread::sleep_for(milliseconds(250));
            midi->shortMessage(handle, 0x004590);
            std::this_thread::sleep_for(milliseconds(50));
        }
    });
    std::this_thread::sleep_for(milliseconds(2500));
    restartServer(3000);
    std::this_thread::sleep_for(milliseconds(6000));
    playing = false;
    notes.join();
    midi->close(handle);
    unsetenv("ZELMOR_AUDIO_DEVICE");
    const std::vector<std::int16_t> after = recording_->stop();
    std::printf(
        "MIDI: %.2f s heard before the server was killed; after it came back, sound again "
        "after %.2f s, %.2f s of 6 heard; lost told %d, back told %d\n",
        soundingSeconds(heardBefore), firstSound(after), soundingSeconds(after), lost.load(), back.load());
    // Heard again at all: without the device tried again, nothing was heard to the end.
    // The synthesizer renders as it plays, so a machine short of time hears it in pieces.
    EXPECT_GT(soundingSeconds(heardBefore), 0.2);
    EXPECT_GT(soundingSeconds(after), 0.2) << describe(bursts(after));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(back, 1);
}

TEST_F(SoundServerRestart, AWavPlaybackIsHeardAgainAfterTheServerComesBack) {
    auto out = createAlsaAudioOutput("pulse");
    WavSound sound{{kRate, 1, 16}, {}};
    const std::size_t frames = kRate * 12;  // 12 s of 440 Hz at -12 dBFS
    sound.samples.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(8192 * std::sin(2 * M_PI * 440 * double(i) / kRate));
        sound.samples[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        sound.samples[2 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    auto player = out->createPlayer();
    ASSERT_TRUE(player->openSound(sound));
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
        soundingSeconds(heardBefore), firstSound(after), soundingSeconds(after), left, lost.load(),
        back.load());
    // A stream of the server takes about a second to start under load, and the device is
    // tried once a second: most of what is left after the restart is heard.
    EXPECT_GT(soundingSeconds(heardBefore), 0.2);
    EXPECT_GT(soundingSeconds(after), left / 2) << describe(bursts(after));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(back, 1);
}

}  // namespace
}  // namespace zelmor
