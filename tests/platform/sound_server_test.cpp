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
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_output.h"
#include "platform/midi_output.h"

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
    auto out = createAlsaAudioOutput("pulse");
    std::vector<std::int16_t> tone(kRate * 2 / 5);  // 0.4 s of 440 Hz at -12 dBFS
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
        ASSERT_TRUE(player->play());
        for (int w = 0; w < 300 && player->state() == PlayerState::Playing; ++w)
            std::this_thread::sleep_for(milliseconds(10));
        EXPECT_EQ(player->state(), PlayerState::Stopped) << "playback " << i;
        std::this_thread::sleep_for(milliseconds(600));
    }
    setSoundDeviceLostHandler(nullptr);
    const std::vector<Burst> heard = bursts(recording_->stop());
    EXPECT_EQ(heard.size(), 10u) << describe(heard);
    for (const Burst& b : heard) {
        EXPECT_NEAR(b.rmsDb, -15, 3) << describe(heard);  // a sine at -12 dBFS peak
        EXPECT_NEAR(b.lengthS, 0.4, 0.06) << describe(heard);
    }
    EXPECT_EQ(lost, 0);
    std::printf("WAV playbacks heard:\n%s", describe(heard).c_str());
}

}  // namespace
}  // namespace zelmor
