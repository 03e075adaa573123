#pragma once

// A private sound server's sink, recorded from its monitor, and what the recording holds:
// stretches of sound and their lengths. sound_server_test.sh starts the server, names the
// monitor in ZELMOR_TEST_MONITOR and the script that starts the server again in
// ZELMOR_TEST_SERVER_START; the tests skip without them.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace zelmor::sound_server {

using std::chrono::milliseconds;
constexpr int kRate = 44100;

// Records the monitor, mono 16-bit, for as long as it lives.
class MonitorRecording {
  public:
    using Clock = std::chrono::steady_clock;
    // `latencyMs` 0 leaves the recorder the server's default latency, and the sink's timing as
    // a player alone would find it; a short one keeps every stream of the sink running and
    // gets each sample a few milliseconds after the sink played it.
    explicit MonitorRecording(const std::string& monitor, int latencyMs = 0) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string device = "--device=" + monitor;
        const std::string latency = "--latency-msec=" + std::to_string(latencyMs);
        std::vector<const char*> argv = {"parec",        device.c_str(), "--format=s16le",
                                         "--rate=44100", "--channels=1", "--raw"};
        if (latencyMs > 0) argv.push_back(latency.c_str());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char**>(argv.data()), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        fd_ = fds[0];
        reader_ = std::thread([this] {
            std::int16_t block[1024];
            for (ssize_t n; (n = ::read(fd_, block, sizeof block)) > 0;) {
                const Clock::time_point now = Clock::now();
                std::lock_guard lock(m_);
                samples_.insert(samples_.end(), block, block + n / 2);
                // No sample arrives before it was played: the earliest start the arrivals allow.
                const auto start = now - std::chrono::microseconds(samples_.size() * 1000000 / kRate);
                if (samples_.size() == static_cast<std::size_t>(n / 2) || start < start_) start_ = start;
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
    // When the sample `s` seconds into the recording was played, at the latest; with a short
    // latency the sink plays as it goes, and the time is within a few milliseconds.
    Clock::time_point timeOf(double s) {
        std::lock_guard lock(m_);
        return start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::mutex m_;
    std::vector<std::int16_t> samples_;
    Clock::time_point start_{};
};

struct Burst {
    double startS, lengthS, rmsDb;
};

// Stretches of sound: 10 ms frames louder than -45 dBFS, joined across gaps under 150 ms;
// stretches under 100 ms (a click) are left out.
inline std::vector<Burst> bursts(const std::vector<std::int16_t>& x) {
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
inline double firstSound(const std::vector<std::int16_t>& x) {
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
inline double soundingSeconds(const std::vector<std::int16_t>& x) {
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

// The notes of a recording of even notes parted by silence, to the millisecond: where its
// level, the RMS over 5 ms (two periods of the lowest note played) taken every millisecond,
// is within 20 dB of the loudest the recording holds. Dips shorter than 10 ms are inside a
// note (a busy machine's server may drop out for a few milliseconds); sound shorter than
// 20 ms is no note. Both edges of a note are measured alike, so a
// note's length is what its sound holds above that level: compared with the same measure of
// the sound as it was made, not with its value on paper.
struct Note {
    double startS, lengthS;
    double endS() const { return startS + lengthS; }
};
inline std::vector<Note> notes(const std::vector<std::int16_t>& x) {
    constexpr int window = kRate / 200, step = kRate / 1000;
    std::vector<double> level;
    double energy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        energy += double(x[i]) * x[i];
        if (i >= static_cast<std::size_t>(window)) energy -= double(x[i - window]) * x[i - window];
        if (i + 1 >= static_cast<std::size_t>(window) && (i + 1 - window) % step == 0)
            level.push_back(std::max(0.0, energy) / window);
    }
    double loudest = 0;
    for (double l : level) loudest = std::max(loudest, l);
    const double threshold = loudest / 100;  // 20 dB below, as power
    std::vector<Note> out;
    std::size_t i = 0;
    while (i < level.size()) {
        if (level[i] <= threshold) {
            ++i;
            continue;
        }
        std::size_t end = i;
        for (std::size_t j = i, quiet = 0; j < level.size() && quiet < 10; ++j) {
            if (level[j] > threshold) {
                end = j;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        // Each level is the window's that starts at its millisecond: it stands for the
        // window's middle.
        const double start = (i * step + window / 2.0) / kRate, stop = (end * step + window / 2.0) / kRate;
        if (stop - start >= 0.02) out.push_back({start, stop - start + 0.001});
        i = end + 1;
    }
    return out;
}

inline std::string describe(const std::vector<Note>& n) {
    std::string s;
    for (const Note& x : n)
        s += "  at " + std::to_string(x.startS) + " s, " + std::to_string(x.lengthS) + " s\n";
    return s;
}

inline std::string describe(const std::vector<Burst>& b) {
    std::string s;
    for (const Burst& x : b)
        s += "  at " + std::to_string(x.startS) + " s, " + std::to_string(x.lengthS) + " s, " +
             std::to_string(x.rmsDb) + " dBFS\n";
    return s;
}

// The server stopped, and started again by its script; false when it did not start.
inline void killServer() {
    std::system("pulseaudio --kill");
    for (int i = 0; i < 50 && std::system("pactl info >/dev/null 2>&1") == 0; ++i)
        std::this_thread::sleep_for(milliseconds(100));
}
inline bool startServer() {
    const char* start = std::getenv("ZELMOR_TEST_SERVER_START");
    return start && *start && std::system(start) == 0;
}
inline bool serverStarted() {
    const char* monitor = std::getenv("ZELMOR_TEST_MONITOR");
    const char* start = std::getenv("ZELMOR_TEST_SERVER_START");
    return monitor && *monitor && start && *start;
}
inline std::string monitorName() { return std::getenv("ZELMOR_TEST_MONITOR"); }

}  // namespace zelmor::sound_server
