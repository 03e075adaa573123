// The sink over a playback device, on a scripted device: waits that time out, a stream
// never started, underruns and a device that goes away are ridden out; only a device that
// cannot be opened again fails the sink, and that is told once.

#include "platform/pcm_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/stepping_clock.h"

namespace zelmor {
namespace {

// What the scripted device did and what it takes; shared with the test, since the sink
// owns the device.
struct DeviceScript {
    long capacity = 400;           // frames of room when the buffer is empty
    std::deque<int> waits;         // results of wait(); when none are left, the device plays
    std::deque<long> writeErrors;  // results of write() before it takes anything
    std::deque<int> openResults;   // results of open(); 0 when none are left
    int recoverResult = 0;
    PcmDevice::State stalledState = PcmDevice::State::Running;  // while a wait times out
    int playMs = 0;  // how long a wait takes to find room: the time the buffer takes to play

    // A device that goes away (a sound server killed) once it has taken this many frames,
    // refuses this many openings and then is back.
    long goneAfter = -1;
    int refusedOpens = 0;
    bool gone = false;
    std::shared_ptr<SinkClock> clock;  // when set, when each open came
    std::vector<SinkClock::time_point> openedAt;

    std::vector<std::uint8_t> played;  // every byte the device took, in order
    std::atomic<long> taken{0};        // how many frames, for a test watching from its own thread
    int opens = 0, closes = 0, starts = 0, recovers = 0, waitCalls = 0;
    std::vector<int> buffersMs;  // the buffer asked for at each open and resize
    bool open = false;
};

class ScriptedPcm : public PcmDevice {
  public:
    explicit ScriptedPcm(DeviceScript& s) : s_(s) {}
    int open(const std::string&, const PcmFormat& format, int bufferMs) override {
        ++s_.opens;
        s_.buffersMs.push_back(bufferMs);
        if (s_.clock) s_.openedAt.push_back(s_.clock->now());
        if (s_.gone && s_.refusedOpens > 0) {
            --s_.refusedOpens;
            return -ENOENT;
        }
        s_.gone = false;
        frameBytes_ = format.bytesPerFrame();
        const int r = s_.openResults.empty() ? 0 : s_.openResults.front();
        if (!s_.openResults.empty()) s_.openResults.pop_front();
        s_.open = r == 0;
        room_ = s_.capacity;
        state_ = State::Prepared;
        return r;
    }
    void close() override {
        if (s_.open) ++s_.closes;
        s_.open = false;
    }
    long write(const std::uint8_t* frames, long count) override {
        EXPECT_TRUE(s_.open);
        if (s_.goneAfter >= 0 && static_cast<long>(s_.played.size()) >= s_.goneAfter * frameBytes_) {
            s_.goneAfter = -1;
            s_.gone = true;
        }
        if (s_.gone) return -ENODEV;
        if (!s_.writeErrors.empty()) {
            const long r = s_.writeErrors.front();
            s_.writeErrors.pop_front();
            if (r == -EPIPE) state_ = State::Xrun;
            return r;
        }
        if (room_ == 0) return -EAGAIN;
        const long n = std::min(count, room_);
        s_.played.insert(s_.played.end(), frames, frames + n * frameBytes_);
        s_.taken += n;
        room_ -= n;
        if (room_ == 0 && state_ == State::Prepared) state_ = State::Running;
        return n;
    }
    int wait(int) override {
        ++s_.waitCalls;
        if (!s_.waits.empty()) {
            const int r = s_.waits.front();
            s_.waits.pop_front();
            if (r == 0) state_ = s_.stalledState;
            return r;
        }
        if (s_.playMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(s_.playMs));
        room_ = s_.capacity;  // the buffer was heard
        return 1;
    }
    int recover(int) override {
        ++s_.recovers;
        if (s_.gone) return -ENODEV;
        if (s_.recoverResult == 0) {
            state_ = State::Prepared;
            room_ = s_.capacity;
        }
        return s_.recoverResult;
    }
    int prepare() override {
        state_ = State::Prepared;
        return 0;
    }
    int resize(int bufferMs) override {
        s_.buffersMs.push_back(bufferMs);
        state_ = State::Prepared;
        room_ = s_.capacity;
        return 0;
    }
    int start() override {
        ++s_.starts;
        state_ = State::Running;
        s_.waits.clear();  // started, it plays
        return 0;
    }
    void drop() override { state_ = State::Prepared; }

    State state() override { return state_; }
    // What is held, which is then heard by the next look (unless the device plays in time:
    // then a wait for room hears it).
    long delay() override {
        const long held = s_.capacity - room_;
        if (s_.playMs == 0) room_ = s_.capacity;
        return held;
    }
    std::string errorText(int e) override { return "error " + std::to_string(e); }

  private:
    DeviceScript& s_;
    int frameBytes_ = 4;
    long room_ = 0;
    State state_ = State::Prepared;
};

// Ramps of distinct bytes, so a byte lost or repeated shows.
std::vector<std::uint8_t> someFrames(int frames) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(frames) * 4);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return b;
}

// What a device that came back took from byte `from` on, less the silence it began with
// (what the silent clock still held when it came: no more than its 50 ms).
std::vector<std::uint8_t> soundAfterItsSilence(const std::vector<std::uint8_t>& played, std::size_t from) {
    constexpr std::size_t kFrame = 2, kMostSilence = 8000 / 20 * kFrame;
    std::size_t at = from;
    while (at + kFrame <= played.size() && played[at] == 0 && played[at + 1] == 0) at += kFrame;
    EXPECT_LE(at - from, kMostSilence) << "the silence a device that came back begins with";
    return {played.begin() + static_cast<std::ptrdiff_t>(at), played.end()};
}

class SinkOnScriptedDevice : public ::testing::Test, public SoundDeviceWatcher {
  protected:
    void SetUp() override { watch_.emplace(*this); }
    void TearDown() override { watch_.reset(); }
    void deviceLost(const std::string& device) override { lost.push_back(device); }
    void deviceBack(const std::string& device) override { back.push_back(device); }
    std::unique_ptr<PcmSink> open(DeviceScript& s) {
        return openPcmSink(std::make_unique<ScriptedPcm>(s), "card", PcmFormat{}, nullptr);
    }
    std::vector<std::string> lost, back;
    std::optional<SoundDeviceWatch> watch_;
};

// Waits until a player's thread has played its sound to the end. It does when it is given
// processor time, which on a busy machine may take long: only a player that never comes
// to the end runs out this wait.
bool playedToTheEnd(const SoundPlayer& player) {
    const auto start = std::chrono::steady_clock::now();
    while (player.state() == PlayerState::Playing) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(SinkOnScriptedDevice, StallsAndUnderrunsAreRiddenOut) {
    struct Case {
        const char* name;
        std::function<void(DeviceScript&)> script;
        int opens, starts, recovers;
    };
    const std::vector<Case> cases = {
        {"one wait times out, then the device takes frames", [](DeviceScript& s) { s.waits = {0}; }, 1, 0, 0},
        {"waits time out for three seconds", [](DeviceScript& s) { s.waits = std::deque<int>(12, 0); }, 1, 0,
         0},
        {"a full buffer never started is started",
         [](DeviceScript& s) {
             s.waits = {0, 0, 0};
             s.stalledState = PcmDevice::State::Prepared;
         },
         1, 1, 0},
        {"an underrun begins again with more room", [](DeviceScript& s) { s.writeErrors = {-EPIPE}; }, 1, 0,
         0},
        {"a suspended device is resumed",
         [](DeviceScript& s) {
             s.waits = {0};
             s.stalledState = PcmDevice::State::Suspended;
         },
         1, 0, 1},
        {"a device gone is opened again",
         [](DeviceScript& s) {
             s.writeErrors = {-ENODEV};
             s.recoverResult = -ENODEV;
         },
         2, 0, 1},
        {"a device that takes nothing for four seconds is opened again",
         [](DeviceScript& s) { s.waits = std::deque<int>(16, 0); }, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceScript s;
        c.script(s);
        auto sink = open(s);
        ASSERT_TRUE(sink);
        const std::vector<std::uint8_t> sound = someFrames(1000);
        ASSERT_TRUE(sink->write(sound.data(), 1000));
        EXPECT_EQ(s.opens, c.opens);
        EXPECT_EQ(s.starts, c.starts);
        EXPECT_EQ(s.recovers, c.recovers);
        // Everything reached the device, in order; only a device opened again after it
        // stuck loses what it held then (one buffer).
        if (c.opens == 1) {
            EXPECT_EQ(s.played, sound);
        } else {
            EXPECT_GE(s.played.size(), sound.size());
            EXPECT_TRUE(std::equal(sound.end() - 400, sound.end(), s.played.end() - 400));
        }
        // Later writes go on on the same device.
        EXPECT_TRUE(sink->write(sound.data(), 10));
        EXPECT_TRUE(lost.empty());
    }
}

TEST_F(SinkOnScriptedDevice, ADeviceThatCannotBeOpenedAgainIsToldOnce) {
    struct Case {
        const char* name;
        std::function<void(DeviceScript&)> script;
    };
    const std::vector<Case> cases = {
        {"gone, and the open fails",
         [](DeviceScript& s) {
             s.writeErrors = {-ENODEV};
             s.recoverResult = -ENODEV;
             s.openResults = {0, -ENOENT};
         }},
        {"never takes anything, also after opening again",
         [](DeviceScript& s) { s.waits = std::deque<int>(64, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // each case a playback on its own, its loss told anew
        lost.clear();
        DeviceScript s;
        c.script(s);
        auto sink = open(s);
        ASSERT_TRUE(sink);
        const std::vector<std::uint8_t> sound = someFrames(1000);
        EXPECT_FALSE(sink->write(sound.data(), 1000));
        EXPECT_FALSE(sink->write(sound.data(), 1000));
        EXPECT_EQ(sink->queuedFrames(), 0);
        EXPECT_EQ(lost, std::vector<std::string>{"card"});
        EXPECT_FALSE(s.open);
    }
}

// A WAV played through an output on the scripted device: the first wait times out, and
// every sample still reaches the device.
TEST_F(SinkOnScriptedDevice, APlaybackOverAStalledDeviceIsHeardWhole) {
    auto scripts = std::make_shared<std::vector<std::unique_ptr<DeviceScript>>>();
    auto out = createPcmAudioOutput("card", [scripts] {
        scripts->push_back(std::make_unique<DeviceScript>());
        scripts->back()->waits = {0};
        return std::make_unique<ScriptedPcm>(*scripts->back());
    });
    WavSound sound{{8000, 1, 16}, {}};
    sound.samples = someFrames(400);  // 1600 bytes: 800 frames, 100 ms
    for (int i = 0; i < 3; ++i) {
        auto player = out->createPlayer();
        ASSERT_TRUE(player->openSound(sound));
        ASSERT_TRUE(player->play());
        EXPECT_TRUE(playedToTheEnd(*player));
        EXPECT_EQ(player->state(), PlayerState::Stopped);
        ASSERT_EQ(scripts->size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(scripts->back()->played, sound.samples) << "playback " << i;
    }
    EXPECT_TRUE(lost.empty());
}

// A device that goes away under a playback and comes back a few seconds later (a sound
// server killed and started again): the sound goes on silently in time, the device is
// tried about twice a second, and once it opens the sound is played on it again, after as
// much silence as the silent clock still held. The loss is told once and the return once.
TEST_F(SinkOnScriptedDevice, ADeviceThatComesBackIsPlayedAgain) {
    const PcmFormat format{8000, 1, 16};
    const auto clock = std::make_shared<SteppingClock>();
    DeviceScript s;
    s.clock = clock;
    s.goneAfter = 800;   // 0.1 s played
    s.refusedOpens = 3;  // the sink's own attempt, then two more
    auto sink =
        returningSink([&] { return openPcmSink(std::make_unique<ScriptedPcm>(s), "card", format, nullptr); },
                      "card", format, 50, clock);
    const std::vector<std::uint8_t> sound = someFrames(16000);  // 64,000 bytes: 4 s of 2-byte frames
    const auto start = clock->now();
    for (std::size_t at = 0; at < sound.size(); at += 160) ASSERT_TRUE(sink->write(sound.data() + at, 80));
    EXPECT_EQ(lost, std::vector<std::string>{"card"});
    EXPECT_EQ(back, std::vector<std::string>{"card"});
    // Opened at first, once more by the sink that lost it, then about twice a second
    // until it opened.
    ASSERT_EQ(s.openedAt.size(), 5u);
    for (std::size_t i = 2; i < s.openedAt.size(); ++i) {
        const auto gap = s.openedAt[i] - s.openedAt[i - 1];
        EXPECT_GE(gap, std::chrono::milliseconds(500)) << "try " << i;
        EXPECT_LE(gap, std::chrono::milliseconds(600)) << "try " << i;
    }
    // What was written while the device was away passed in its time, unheard; the rest
    // was played on the device that came back, in its time.
    EXPECT_GE(clock->now() - start, std::chrono::milliseconds(950));
    ASSERT_GT(s.played.size(), 1600u + 8000u);
    EXPECT_TRUE(std::equal(sound.begin(), sound.begin() + 1600, s.played.begin()));
    const std::vector<std::uint8_t> after = soundAfterItsSilence(s.played, 1600);
    EXPECT_TRUE(
        std::equal(sound.end() - static_cast<std::ptrdiff_t>(after.size()), sound.end(), after.begin()));
}

// A device that is not there when the sound starts (a sound server started after the
// program): the sound goes on silently in time, the device is tried about twice a second,
// and once it opens the rest is played on it. Its absence is told as a loss, its coming as
// a return.
TEST_F(SinkOnScriptedDevice, ADeviceThatComesLateIsPlayedOnceItOpens) {
    const PcmFormat format{8000, 1, 16};
    const auto clock = std::make_shared<SteppingClock>();
    DeviceScript s;
    s.clock = clock;
    s.gone = true;
    s.refusedOpens = 3;
    auto sink =
        returningSink([&] { return openPcmSink(std::make_unique<ScriptedPcm>(s), "card", format, nullptr); },
                      "card", format, 50, clock);
    EXPECT_EQ(lost, std::vector<std::string>{"card"});
    const std::vector<std::uint8_t> sound = someFrames(16000);  // 4 s of 2-byte frames
    for (std::size_t at = 0; at < sound.size(); at += 160) ASSERT_TRUE(sink->write(sound.data() + at, 80));
    EXPECT_EQ(lost, std::vector<std::string>{"card"});
    EXPECT_EQ(back, std::vector<std::string>{"card"});
    ASSERT_EQ(s.openedAt.size(), 4u);
    EXPECT_GE(s.openedAt.back() - s.openedAt.front(), std::chrono::milliseconds(1500));
    EXPECT_LE(s.openedAt.back() - s.openedAt.front(), std::chrono::milliseconds(1700));
    // What was written before it opened passed unheard; the rest, about 2.5 s, was played.
    ASSERT_GE(s.played.size(), 2u * 8000u * 2u);
    const std::vector<std::uint8_t> after = soundAfterItsSilence(s.played, 0);
    EXPECT_TRUE(
        std::equal(sound.end() - static_cast<std::ptrdiff_t>(after.size()), sound.end(), after.begin()));
}

// The same through a player: a WAV playback whose device goes away and comes back plays
// to its end, and its last seconds are heard on the device.
TEST_F(SinkOnScriptedDevice, APlaybackWhoseDeviceComesBackIsHeardAgain) {
    auto script = std::make_shared<DeviceScript>();
    script->goneAfter = 1600;  // 0.2 s played
    script->refusedOpens = 2;
    auto out = createPcmAudioOutput("card", [script] { return std::make_unique<ScriptedPcm>(*script); });
    WavSound sound{{8000, 1, 16}, {}};
    sound.samples = someFrames(14000);  // 28000 frames: 3.5 s
    auto player = out->createPlayer();
    ASSERT_TRUE(player->openSound(sound));
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(playedToTheEnd(*player));
    ASSERT_EQ(player->state(), PlayerState::Stopped);
    EXPECT_EQ(lost, std::vector<std::string>{"card"});
    EXPECT_EQ(back, std::vector<std::string>{"card"});
    ASSERT_GT(script->played.size(), 3200u + 8000u);
    const std::vector<std::uint8_t> after = soundAfterItsSilence(script->played, 3200);
    EXPECT_TRUE(std::equal(sound.samples.end() - static_cast<std::ptrdiff_t>(after.size()),
                           sound.samples.end(), after.begin()));
}

// A stop under a playback: the device plays out what it holds, then the next frames
// falling to silence over a few milliseconds; nothing steps from the sound's level to none.
TEST_F(SinkOnScriptedDevice, AStopFadesOutInsteadOfSteppingFromTheSoundsLevel) {
    auto script = std::make_shared<DeviceScript>();
    script->playMs = 50;  // its 400 frames at 8000 a second
    auto out = createPcmAudioOutput("card", [script] { return std::make_unique<ScriptedPcm>(*script); });
    constexpr int kRate = 8000, kLevel = 12000;
    WavSound sound{{kRate, 1, 16}, {}};
    for (int i = 0; i < 4 * kRate; ++i) {  // 4 s at an even level
        sound.samples.push_back(static_cast<std::uint8_t>(kLevel & 0xFF));
        sound.samples.push_back(static_cast<std::uint8_t>(kLevel >> 8));
    }
    auto player = out->createPlayer();
    ASSERT_TRUE(player->openSound(sound));
    ASSERT_TRUE(player->play());
    // Stopped once the device has taken the sound at its level, however late its thread came.
    const auto start = std::chrono::steady_clock::now();
    while (script->taken < 2 * script->capacity &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    player->stop();
    // What the device took, as samples.
    std::vector<int> heard;
    for (std::size_t i = 0; i + 1 < script->played.size(); i += 2)
        heard.push_back(static_cast<std::int16_t>(script->played[i] | script->played[i + 1] << 8));
    ASSERT_GT(heard.size(), 200u);
    ASSERT_LT(heard.size(), sound.samples.size() / 2) << "stopped before its end";
    std::size_t last = heard.size();
    while (last > 0 && heard[last - 1] == 0) --last;
    ASSERT_GT(last, 100u);
    // The sound at its level up to the fade, then about ten milliseconds falling steadily.
    std::size_t fadeStart = last;
    while (fadeStart > 0 && heard[fadeStart - 1] < kLevel) --fadeStart;
    const double fadeMs = 1000.0 * static_cast<double>(last - fadeStart) / kRate;
    EXPECT_GE(fadeMs, 5);
    EXPECT_LE(fadeMs, 15);
    for (std::size_t i = 0; i < fadeStart; ++i) ASSERT_EQ(heard[i], kLevel) << "sample " << i;
    for (std::size_t i = fadeStart; i < last; ++i) {
        const int before = i == 0 ? kLevel : heard[i - 1];
        EXPECT_LE(heard[i], before) << "sample " << i;
        EXPECT_LE(before - heard[i], kLevel / 20) << "a step at sample " << i;
    }
    EXPECT_LE(heard[last - 1], kLevel / 20);
    EXPECT_EQ(player->state(), PlayerState::Stopped);
    EXPECT_EQ(player->positionMs(), 0);
}

// Underruns met by a sink: each doubles the room, the device's buffer with it, up to the
// bound; the room outlives the sink (the next stream of its owner begins with it). A device
// gone or stalled is no underrun and gives no room.
TEST_F(SinkOnScriptedDevice, AnUnderrunGrowsTheRoomUpToItsBound) {
    struct Case {
        const char* name;
        std::function<void(DeviceScript&)> script;
        std::vector<int> buffersMs;  // at the open and after each underrun
        int underruns;
    };
    const std::vector<Case> cases = {
        {"one underrun", [](DeviceScript& s) { s.writeErrors = {-EPIPE}; }, {100, 200}, 1},
        {"two",
         [](DeviceScript& s) {
             s.writeErrors = {-EPIPE, -EPIPE};
         },
         {100, 200, 400},
         2},
        {"four: the bound holds",
         [](DeviceScript& s) {
             s.writeErrors = {-EPIPE, -EPIPE, -EPIPE, -EPIPE};
         },
         {100, 200, 400, 400, 400},
         4},
        {"an underrun found by a wait", [](DeviceScript& s) { s.waits = {-EPIPE}; }, {100, 200}, 1},
        {"a stalled device",
         [](DeviceScript& s) {
             s.waits = {0, 0};
         },
         {100},
         0},
        {"a device gone and opened again",
         [](DeviceScript& s) {
             s.writeErrors = {-ENODEV};
             s.recoverResult = -ENODEV;
         },
         {100, 100},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceScript s;
        c.script(s);
        auto room = std::make_shared<StreamRoom>(std::make_shared<SteppingClock>());
        const int before = underrunsSoFar();
        auto sink = openPcmSink(std::make_unique<ScriptedPcm>(s), "card", PcmFormat{}, nullptr, room);
        ASSERT_TRUE(sink);
        const std::vector<std::uint8_t> sound = someFrames(1000);
        ASSERT_TRUE(sink->write(sound.data(), 1000));
        EXPECT_EQ(s.buffersMs, c.buffersMs);
        EXPECT_EQ(room->ms(), c.buffersMs.back());
        EXPECT_EQ(room->underruns(), c.underruns);
        EXPECT_EQ(underrunsSoFar() - before, room->underruns());
        // The next stream of the same owner begins with the room as it is.
        sink.reset();
        DeviceScript next;
        ASSERT_TRUE(openPcmSink(std::make_unique<ScriptedPcm>(next), "card", PcmFormat{}, nullptr, room));
        EXPECT_EQ(next.buffersMs, std::vector<int>{c.buffersMs.back()});
        EXPECT_TRUE(lost.empty());
    }
}

// A playback device on the test's clock, a sound server's stream as it was seen to behave: it
// starts once its buffer is full, 40 ms later it plays at the clock's pace, and when it has
// played all it held it runs dry. Then it plays nothing until it is filled again: one that
// says so underruns and waits to be prepared again; one that does not goes on, saying it holds
// nothing, and begins again once its buffer is full. It does not know what it holds while it
// waits for its first frames after starting (it says nothing is held), nor before it starts
// again after it has played (it says nothing is held, or after an underrun fails to say). It
// keeps the stretches it was silent in after it
// first played, and the frames given to it that it dropped unheard.
class ClockedPcm : public PcmDevice {
  public:
    struct Log {
        int underruns = 0;
        std::vector<std::pair<SinkClock::time_point, SinkClock::time_point>> holes;
        std::int64_t heard = 0, taken = 0, dropped = 0;
        int writes = 0;
        std::vector<int> buffersMs;                 // at each open and resize
        std::vector<SinkClock::time_point> starts;  // when it began to play, at each start
    };
    ClockedPcm(std::shared_ptr<SteppingClock> clock, Log& log, bool tellsUnderruns = true)
        : clock_(std::move(clock)), log_(log), tellsUnderruns_(tellsUnderruns) {}
    // From `at` on it says it holds `ms` more than it does (less, below 0), as a sound server
    // does when it reckons its latency anew (another stream joined its sink).
    void reportFrom(SinkClock::time_point at, int ms) { shifts_.push_back({at, ms}); }
    // Its writer, waiting for room from `at` on, is kept from the processor `ms` longer.
    void keepWaitingAt(SinkClock::time_point at, int ms) { waitStalls_.push_back({at, ms}); }
    // From `at` on it plays nothing for `ms`, though it takes frames and says it holds them
    // (a sound server's stream whose frames, given, were not sent: the thread that sends them
    // was kept from the processor).
    void holdAt(SinkClock::time_point at, int ms) { holds_.push_back({at, ms}); }

    int open(const std::string&, const PcmFormat& format, int bufferMs) override {
        rate_ = format.sampleRate;
        return resize(bufferMs);
    }
    int resize(int bufferMs) override {
        log_.buffersMs.push_back(bufferMs);
        capacity_ = std::int64_t{rate_} * bufferMs / 1000;
        return prepare();
    }
    void close() override {}
    long write(const std::uint8_t*, long count) override {
        catchUp();
        ++log_.writes;
        if (state_ == State::Xrun) return -EPIPE;
        const long n = static_cast<long>(std::min<std::int64_t>(count, capacity_ - queued_));
        if (n == 0) return -EAGAIN;
        queued_ += n;
        log_.taken += n;
        if ((state_ == State::Prepared || dry_) && queued_ >= capacity_) start();
        return n;
    }
    int wait(int) override {
        catchUp();
        if (state_ == State::Xrun) return -EPIPE;
        if (queued_ == capacity_ && state_ == State::Running) {
            clock_->sleepUntil(std::max(clock_->now(), playedAt_) + durationOf(1));
            if (!waitStalls_.empty() && clock_->now() >= waitStalls_.front().first) {
                clock_->advance(std::chrono::milliseconds(waitStalls_.front().second));
                waitStalls_.erase(waitStalls_.begin());
            }
            catchUp();
        }
        return 1;
    }
    int recover(int) override { return prepare(); }
    int prepare() override {
        catchUp();
        log_.dropped += queued_;
        queued_ = 0;
        dry_ = false;
        state_ = State::Prepared;
        return 0;
    }
    int start() override {
        // A sound server's stream begins to play a little after it is started.
        playedAt_ = clock_->now() + std::chrono::milliseconds(kStartMs);
        log_.starts.push_back(playedAt_);
        if (silentSince_) log_.holes.push_back({*silentSince_, playedAt_});
        silentSince_.reset();
        dry_ = false;
        state_ = State::Running;
        return 0;
    }
    void drop() override { prepare(); }
    State state() override {
        catchUp();
        return state_;
    }
    long delay() override {
        catchUp();
        if (state_ == State::Prepared && log_.heard > 0) return log_.underruns > 0 ? -EIO : 0;
        if (dry_ || (state_ == State::Running && clock_->now() < playedAt_)) return 0;
        std::int64_t shift = 0;
        for (const auto& [at, ms] : shifts_)
            if (clock_->now() >= at) shift = std::int64_t{rate_} * ms / 1000;
        return static_cast<long>(std::max<std::int64_t>(1, queued_ + shift));
    }
    std::string errorText(int e) override { return "error " + std::to_string(e); }

  private:
    static constexpr int kStartMs = 40;
    SinkClock::time_point::duration durationOf(std::int64_t frames) const {
        return std::chrono::duration_cast<SinkClock::time_point::duration>(
            std::chrono::nanoseconds(frames * 1000000000 / rate_));
    }
    // Plays what the time since it last looked allows.
    void catchUp() {
        const auto now = clock_->now();
        if (!holds_.empty() && now >= holds_.front().first) {
            const auto [from, ms] = holds_.front();
            holds_.erase(holds_.begin());
            playUntil(from);
            if (state_ == State::Running && !dry_)
                playedAt_ = std::max(playedAt_, from) + std::chrono::milliseconds(ms);
        }
        playUntil(now);
    }
    void playUntil(SinkClock::time_point now) {
        if (state_ != State::Running || dry_ || now <= playedAt_) return;
        const std::int64_t due =
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - playedAt_).count() * rate_ /
            1000000000;
        const std::int64_t played = std::min(due, queued_);
        queued_ -= played;
        log_.heard += played;
        playedAt_ += durationOf(played);
        if (queued_ == 0 && due > played) {
            ++log_.underruns;
            silentSince_ = playedAt_;
            if (tellsUnderruns_)
                state_ = State::Xrun;
            else
                dry_ = true;
        }
    }

    std::shared_ptr<SteppingClock> clock_;
    Log& log_;
    bool tellsUnderruns_;
    int rate_ = 8000;
    std::int64_t capacity_ = 0, queued_ = 0;
    State state_ = State::Prepared;
    std::vector<std::pair<SinkClock::time_point, int>> shifts_, waitStalls_, holds_;
    bool dry_ = false;                  // ran dry without saying so, waiting to be filled again
    SinkClock::time_point playedAt_{};  // up to when it has played
    std::optional<SinkClock::time_point> silentSince_;
};

// A writer kept from the processor now and then on a busy machine: the device underruns,
// and must begin again with more room and keep it, never falling into underrunning again
// and again, whether the writer is paced by the clock a little ahead of it (the
// synthesizer: it cannot write more than its lead ahead, so a sound skipped back on time
// leaves the device as short as before) or writes as fast as the device takes (a WAV
// player). Nothing written is skipped to put the sound back on its time, each silence the
// listener meets is shorter than the bound, and once the writer runs freely no underrun
// comes again.
TEST(StreamRoomOnAClockedDevice, AfterUnderrunsTheStreamStaysRecovered) {
    constexpr int kRate = 8000, kBlock = 48;  // 6 ms
    const PcmFormat format{kRate, 1, 16};
    struct Case {
        const char* name;
        int leadMs;  // 0: as fast as the device takes
    };
    const Case cases[] = {{"a writer paced by the clock, 50 ms ahead", 50},
                          {"a writer as fast as the device takes", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clock = std::make_shared<SteppingClock>();
        ClockedPcm::Log log;
        auto room = std::make_shared<StreamRoom>(clock);
        auto sink = returningSink(
            [&] {
                return openPcmSink(std::make_unique<ClockedPcm>(clock, log), "card", format, nullptr, room);
            },
            "card", format, 50, clock, room);
        const auto t0 = clock->now();
        const auto at = [&](int ms) { return t0 + std::chrono::milliseconds(ms); };
        // Kept from the processor at 1 s, 2.5 s and 4 s, for longer each time.
        std::vector<std::pair<int, int>> stalls = {{1000, 180}, {2500, 300}, {4000, 420}};
        const std::vector<std::uint8_t> block(kBlock * 2, 1);
        std::int64_t written = 0, underrunsAtQuiet = -1;
        const int kQuietFromMs = 4500, kEndMs = 10000;
        while (clock->now() < at(kEndMs)) {
            if (!stalls.empty() && clock->now() >= at(stalls.front().first)) {
                clock->advance(std::chrono::milliseconds(stalls.front().second));
                stalls.erase(stalls.begin());
            }
            if (underrunsAtQuiet < 0 && clock->now() >= at(kQuietFromMs)) underrunsAtQuiet = log.underruns;
            if (c.leadMs > 0) {
                const auto due = t0 + std::chrono::milliseconds(c.leadMs) +
                                 std::chrono::microseconds(written * 1000000 / kRate);
                if (clock->now() < due) {
                    clock->sleepUntil(due);
                    continue;
                }
            }
            ASSERT_TRUE(sink->write(block.data(), kBlock));
            written += kBlock;
            clock->advance(std::chrono::microseconds(200));  // the rendering's own work
        }
        EXPECT_GE(log.underruns, 1);
        EXPECT_LE(log.underruns, 3) << "underruns in all";
        EXPECT_EQ(log.underruns - underrunsAtQuiet, 0) << "underruns once the writer ran freely";
        EXPECT_EQ(room->ms(), StreamRoom::kMostMs);
        EXPECT_EQ(log.taken, written) << "frames skipped";
        using Ms = std::chrono::duration<double, std::milli>;
        for (const auto& hole : log.holes)
            EXPECT_LE(Ms(hole.second - hole.first).count(), StreamRoom::kMostMs);
        // The device was heard all the while after the last stall but for its last silence.
        EXPECT_GT(log.heard, std::int64_t{kRate} * (kEndMs - kQuietFromMs - StreamRoom::kMostMs) / 1000);
    }
}

// Writes a sound to a sink as the synthesizer does: `leadMs` ahead of the clock, in blocks of
// 6 ms whose rendering takes 200 µs, kept from the processor at times; or with `free`, as a
// player does, as fast as the device takes it. Says whether the sink ever owed frames to
// skip.
struct PacedWriter {
    PacedWriter(std::shared_ptr<SteppingClock> c, PcmSink& s, int r)
        : clock(std::move(c)), sink(s), rate(r) {}

    std::shared_ptr<SteppingClock> clock;
    PcmSink& sink;
    int rate, leadMs = 50;
    bool free = false;
    std::int64_t written = 0;
    bool skipped = false;
    std::optional<SinkClock::time_point> from;

    // Writes until `untilMs` from the first write, kept away for each (at, for) in ms.
    void writeUntil(int untilMs, std::vector<std::pair<int, int>> stalls = {}) {
        const int block = rate * 6 / 1000;
        const std::vector<std::uint8_t> frames(static_cast<std::size_t>(block) * 2, 1);
        if (!from) from = clock->now();
        const auto at = [&](int ms) { return *from + std::chrono::milliseconds(ms); };
        // Each frame is due `leadMs` before its time from the first: what a stall kept back is
        // written at once after it.
        const std::int64_t first = written;
        const SinkClock::time_point paceFrom = clock->now();
        while (clock->now() < at(untilMs)) {
            if (!stalls.empty() && clock->now() >= at(stalls.front().first)) {
                clock->advance(std::chrono::milliseconds(stalls.front().second));
                stalls.erase(stalls.begin());
            }
            const auto due = paceFrom - std::chrono::milliseconds(leadMs) +
                             std::chrono::microseconds((written - first) * 1000000 / rate);
            if (!free && clock->now() < due) {
                clock->sleepUntil(due);
                continue;
            }
            ASSERT_TRUE(sink.write(frames.data(), block));
            written += block;
            skipped = skipped || sink.framesLate() > 0;
            clock->advance(std::chrono::microseconds(200));
        }
    }
};

// A busy machine keeps the sound from the processor, its stream at the first room: the
// synthesizer between two blocks, a player while it waits for room in the device, or what
// sends the frames given to the device. A stall the sound held rides out changes nothing.
// One that runs the stream dry grows the room, whether the device says it ran dry or not,
// and the sound is heard that much later from then on: nothing of it is skipped or dropped,
// and no silence is put in, also while the device fills its grown room again and does not
// yet say what it holds.
TEST(StreamRoomOnAClockedDevice, AStallThatRunsTheStreamDryGrowsTheRoomAndTheSoundIsHeardWhole) {
    constexpr int kRate = 8000;
    const PcmFormat format{kRate, 1, 16};
    struct Case {
        const char* name;
        bool player;  // a player, kept away while it waits for room; else the synthesizer,
                      // kept away between two blocks
        bool unsent;  // what sends the frames given to the device is kept away instead
        bool tells;
        std::vector<std::pair<int, int>> stalls;  // at, for, in ms
        int roomMs, underruns;
    };
    const std::vector<Case> cases = {
        {"a stall shorter than the sound held", false, false, true, {{1000, 60}}, 100, 0},
        {"330 ms, the device says it ran dry", false, false, true, {{1000, 330}}, 200, 1},
        {"330 ms, the device says nothing", false, false, false, {{1000, 330}}, 200, 1},
        {"120 ms, the sound after it short of the grown room", false, false, true, {{1000, 120}}, 200, 1},
        {"120 ms, short of the grown room, the device saying nothing",
         false,
         false,
         false,
         {{1000, 120}},
         200,
         1},
        {"330 ms and later 500 ms, the device saying nothing",
         false,
         false,
         false,
         {{1000, 330}, {3000, 500}},
         400,
         2},
        {"a player kept 60 ms", true, false, true, {{1000, 60}}, 100, 0},
        {"a player kept 330 ms, the device saying so", true, false, true, {{1000, 330}}, 200, 1},
        {"a player kept 330 ms, the device saying nothing", true, false, false, {{1000, 330}}, 200, 1},
        {"a player kept 170 ms and 500 ms, the device saying nothing",
         true,
         false,
         false,
         {{1000, 170}, {3000, 500}},
         400,
         2},
        {"the synthesizer's frames not sent for 100 ms", false, true, true, {{1000, 100}}, 200, 1},
        {"a player's frames not sent for 100 ms", true, true, true, {{1000, 100}}, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clock = std::make_shared<SteppingClock>();
        const auto start = clock->now();
        ClockedPcm::Log log;
        auto room = std::make_shared<StreamRoom>(clock);
        auto sink = returningSink(
            [&] {
                auto device = std::make_unique<ClockedPcm>(clock, log, c.tells);
                for (const auto& [at, ms] : c.stalls) {
                    if (c.unsent)
                        device->holdAt(start + std::chrono::milliseconds(at), ms);
                    else if (c.player)
                        device->keepWaitingAt(start + std::chrono::milliseconds(at), ms);
                }
                return openPcmSink(std::move(device), "card", format, nullptr, room);
            },
            "card", format, 50, clock, room);
        PacedWriter writer(clock, *sink, kRate);
        writer.free = c.player;
        writer.writeUntil(5000, c.player || c.unsent ? std::vector<std::pair<int, int>>{} : c.stalls);
        EXPECT_EQ(room->ms(), c.roomMs);
        EXPECT_EQ(room->underruns(), c.underruns);
        // (Frames not sent leave the device silent without its running dry.)
        const int dry = c.unsent ? 0 : c.underruns;
        EXPECT_EQ(log.underruns, dry) << "the device ran dry";
        EXPECT_EQ(log.holes.size(), static_cast<std::size_t>(dry));
        EXPECT_FALSE(writer.skipped) << "frames owed to skip";
        EXPECT_EQ(log.taken, writer.written) << "frames skipped, or silence put in";
        EXPECT_EQ(log.dropped, 0) << "frames dropped unheard";
        const std::int64_t queued = sink->queuedFrames();
        EXPECT_EQ(log.heard + queued, writer.written);
    }
}

// A device whose reports of what it holds move by themselves (a sound server reckoning its
// latency anew) is no outage: the sound goes on as it plays, nothing skipped and no silence
// put in, and the room stays as it is.
TEST(StreamRoomOnAClockedDevice, ReportsThatMoveWithoutAnOutageNeitherSkipNorPutInSilence) {
    constexpr int kRate = 8000;
    const PcmFormat format{kRate, 1, 16};
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> shifts;  // from (ms), by (ms)
    };
    const std::vector<Case> cases = {
        {"30 ms more from 1 s on", {{1000, 30}}},
        {"30 ms less from 1 s on", {{1000, -30}}},
        {"40 ms more for a second, then 40 ms less", {{1000, 40}, {2000, -40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clock = std::make_shared<SteppingClock>();
        const auto start = clock->now();
        ClockedPcm::Log log;
        auto room = std::make_shared<StreamRoom>(clock);
        auto sink = returningSink(
            [&] {
                auto device = std::make_unique<ClockedPcm>(clock, log);
                for (const auto& [from, ms] : c.shifts)
                    device->reportFrom(start + std::chrono::milliseconds(from), ms);
                return openPcmSink(std::move(device), "card", format, nullptr, room);
            },
            "card", format, 50, clock, room);
        PacedWriter writer(clock, *sink, kRate);
        writer.writeUntil(4000);
        EXPECT_FALSE(writer.skipped) << "frames owed to skip";
        EXPECT_EQ(log.taken, writer.written) << "frames skipped, or silence put in";
        EXPECT_EQ(log.underruns, 0);
        EXPECT_EQ(room->ms(), StreamRoom::kFirstMs);
    }
}

// The room on a clock the test moves: it doubles with each underrun up to its bound, and once
// it has not been needed for a minute it halves, and after each further minute halves
// again, down to where it began; an underrun meanwhile doubles it from where it is.
TEST(StreamRoom, ARoomNotNeededForAMinuteGoesBackTowardWhereItBegan) {
    const auto clock = std::make_shared<SteppingClock>();
    StreamRoom room(clock);
    struct Step {
        double afterS;
        bool underrun;
        int ms;
    };
    const Step steps[] = {
        {0, false, 100},   {0, true, 200}, {0, true, 400},     {59.9, false, 400}, {0.1, false, 200},
        {30, false, 200},  {0, true, 400}, {59.9, false, 400}, {0.1, false, 200},  {60, false, 100},
        {600, false, 100}, {0, true, 200}, {0, true, 400},     {0, true, 400},     {120, false, 100},
    };
    int step = 0;
    for (const Step& s : steps) {
        clock->advance(std::chrono::duration<double>(s.afterS));
        if (s.underrun) room.underrun();
        EXPECT_EQ(room.ms(), s.ms) << "step " << step << ", " << clock->elapsed().count() / 1000 << " s";
        ++step;
    }
    EXPECT_EQ(room.underruns(), 6);
}

// The synthesizer's stream grown to its bound by a busy machine, resting between plays: a
// play's first sound comes as long after it is written as the room the stream holds, and
// after a quiet minute (no stall) the stream at rest takes the smaller room, so the next
// play is heard that much sooner; after two, as soon as at first.
TEST(StreamRoomOnAClockedDevice, AfterAQuietMinuteTheStreamAtRestHoldsLessAndSoundsSooner) {
    constexpr int kRate = 8000;
    const PcmFormat format{kRate, 1, 16};
    const auto clock = std::make_shared<SteppingClock>();
    ClockedPcm::Log log;
    auto room = std::make_shared<StreamRoom>(clock);
    auto sink = returningSink(
        [&] { return openPcmSink(std::make_unique<ClockedPcm>(clock, log), "card", format, nullptr, room); },
        "card", format, 50, clock, room);
    using Ms = std::chrono::duration<double, std::milli>;
    // One play, the stream at rest once it is over: how long after its first frame was
    // written the device began to play it.
    const auto play = [&](std::vector<std::pair<int, int>> stalls = {}) {
        const std::size_t started = log.starts.size();
        const std::int64_t taken = log.taken;
        const auto first = clock->now();
        PacedWriter writer(clock, *sink, kRate);
        writer.writeUntil(2000, std::move(stalls));
        EXPECT_EQ(log.taken - taken, writer.written) << "frames skipped, or silence put in";
        sink->rest();
        return log.starts.size() > started ? Ms(log.starts[started] - first).count() : -1.0;
    };
    play({{500, 330}});
    play({{500, 330}});
    ASSERT_EQ(room->ms(), StreamRoom::kMostMs);
    struct Step {
        int quietS, roomMs;
    };
    for (const Step& s : {Step{0, 400}, Step{61, 200}, Step{60, 100}, Step{600, 100}}) {
        SCOPED_TRACE("after " + std::to_string(s.quietS) + " s at rest");
        clock->advance(std::chrono::seconds(s.quietS));
        const double latency = play();
        EXPECT_EQ(log.buffersMs.back(), s.roomMs);
        // Filled with its room, less what the writer is ahead, and started.
        EXPECT_NEAR(latency, s.roomMs - 50 + 40, 10);
    }
    EXPECT_EQ(room->underruns(), 2);
}

// A stream at rest while nothing is to be played neither underruns nor is written to, however
// long it rests; the sound after it fills the room again and is heard whole from its first
// frame, nothing of it skipped for the time the stream rested.
TEST(StreamRoomOnAClockedDevice, AStreamAtRestNeitherUnderrunsNorSkipsWhatComesAfter) {
    constexpr int kRate = 8000, kBlock = 48;
    const PcmFormat format{kRate, 1, 16};
    const auto clock = std::make_shared<SteppingClock>();
    ClockedPcm::Log log;
    auto sink = returningSink(
        [&] { return openPcmSink(std::make_unique<ClockedPcm>(clock, log), "card", format, nullptr); },
        "card", format, 50, clock);
    const std::vector<std::uint8_t> block(kBlock * 2, 1);
    std::int64_t written = 0;
    // Paced by the clock, 50 ms ahead of it from `from` on.
    const auto writeFor = [&](int ms) {
        const auto from = clock->now();
        const std::int64_t first = written;
        while (clock->now() < from + std::chrono::milliseconds(ms)) {
            const auto due = from + std::chrono::milliseconds(50) +
                             std::chrono::microseconds((written - first) * 1000000 / kRate);
            if (clock->now() < due) {
                clock->sleepUntil(due);
                continue;
            }
            ASSERT_TRUE(sink->write(block.data(), kBlock));
            written += kBlock;
        }
    };
    writeFor(1000);
    sink->rest();
    const int writes = log.writes;
    const std::int64_t heard = log.heard, writtenBefore = written;
    clock->advance(std::chrono::seconds(5));
    EXPECT_EQ(sink->queuedFrames(), 0);
    EXPECT_EQ(log.writes, writes) << "written to at rest";
    EXPECT_EQ(log.heard, heard) << "played at rest";
    writeFor(1000);
    EXPECT_EQ(sink->framesLate(), 0);
    EXPECT_EQ(log.underruns, 0);
    // All of the second second reached the device.
    const std::int64_t queued = sink->queuedFrames();
    EXPECT_EQ(log.heard - heard + queued, written - writtenBefore);
}

// A device that plays what it is given at the pace of the test's clock, holding up to
// `limit` frames, and keeps when each frame (a 16-bit number: its place in the sound) was
// heard. Told to, it stops playing for a while (a sound server gone and back, a stream slow
// to start): nothing it holds is heard meanwhile, and a write waits. Like a device's sink, it
// says when it stopped playing or lost what it held.
class TimedSink : public PcmSink {
  public:
    struct Heard {
        int frame;
        SinkClock::time_point at;
    };
    TimedSink(std::shared_ptr<SinkClock> clock, int rate, std::vector<Heard>& log)
        : clock_(std::move(clock)), rate_(rate), log_(log) {}
    // From `from` on, nothing is heard for `ms`.
    void holdAt(SinkClock::time_point from, int ms) { holds_.push_back({from, ms}); }
    // At `at`, what it holds is lost (a sound server gone and back at once, its stream new).
    void loseAt(SinkClock::time_point at) { loseAt_ = at; }

    bool write(const std::uint8_t* frames, std::int64_t count) override {
        if (loseAt_ && clock_->now() >= *loseAt_) {
            loseAt_.reset();
            ++interruptions_;
            while (!log_.empty() && log_.back().at > clock_->now()) log_.pop_back();
            next_ = clock_->now();
        }
        for (std::int64_t i = 0; i < count; ++i) {
            const int frame = frames[2 * i] | frames[2 * i + 1] << 8;
            SinkClock::time_point at = std::max(clock_->now(), next_);
            for (auto& [from, ms] : holds_)
                if (ms > 0 && at >= from && at < from + std::chrono::milliseconds(ms)) {
                    at = from + std::chrono::milliseconds(ms);
                    ms = 0;  // held once
                    ++interruptions_;
                }
            // Silence takes its time and is not kept.
            if (frame != 0) log_.push_back({frame, at});
            next_ = at + period();
        }
        // A full device: the writer waits until it has room.
        while (queuedFrames() > kLimit) clock_->sleepUntil(next_ - kLimit * period());
        return true;
    }
    std::int64_t queuedFrames() override {
        const auto ahead =
            std::chrono::duration_cast<std::chrono::nanoseconds>(next_ - clock_->now()).count();
        return std::max<std::int64_t>(0, ahead * rate_ / 1000000000);
    }
    void flush() override {}
    void discard() override {}
    int interruptions() override { return interruptions_; }

  private:
    static constexpr std::int64_t kLimit = 400;  // 50 ms
    std::chrono::steady_clock::duration period() const {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::nanoseconds(1000000000 / rate_));
    }
    std::shared_ptr<SinkClock> clock_;
    int rate_;
    std::vector<Heard>& log_;
    std::vector<std::pair<SinkClock::time_point, int>> holds_;
    std::optional<SinkClock::time_point> loseAt_;
    SinkClock::time_point next_{};
    int interruptions_ = 0;
};

// After an outage the sound goes on in time with the clock: what fell into it is not heard,
// what follows is heard when it is due, the end included; a device that lost what it held
// gets silence until the sound is due again. A device slow to start delays only the
// beginning, and a stumble shorter than an outage is left as it is.
TEST_F(SinkOnScriptedDevice, AfterAnOutageTheSoundGoesOnInTimeWithTheClock) {
    constexpr int kRate = 8000;
    const PcmFormat format{kRate, 1, 16};
    struct Case {
        const char* name;
        int atMs, holdMs;
        bool loses;     // loses what it holds (50 ms) at `atMs`
        int unheardMs;  // what is never heard, about
    };
    const Case cases[] = {
        {"a stream a second slow to start", 0, 1000, false, 0},
        {"the device gone for 1.5 s after 1 s of sound", 1000, 1500, false, 1500},
        {"the device gone in the last second", 2500, 700, false, 420},
        {"a stumble of 30 ms", 1000, 30, false, 0},
        {"what the device held lost at 1 s", 1000, 0, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clock = std::make_shared<SteppingClock>();
        const auto start = clock->now();
        std::vector<TimedSink::Heard> heard;
        auto sink = returningSink(
            [&] {
                auto timed = std::make_unique<TimedSink>(clock, kRate, heard);
                if (c.loses)
                    timed->loseAt(start + std::chrono::milliseconds(c.atMs));
                else
                    timed->holdAt(start + std::chrono::milliseconds(c.atMs), c.holdMs);
                return timed;
            },
            "card", format, 50, clock);
        // 3 s of frames, each holding its number from 1 on, written 10 ms at a time.
        std::vector<std::uint8_t> sound;
        for (int i = 1; i <= 3 * kRate; ++i) {
            sound.push_back(static_cast<std::uint8_t>(i & 0xFF));
            sound.push_back(static_cast<std::uint8_t>(i >> 8));
        }
        for (std::size_t at = 0; at < sound.size(); at += 160)
            ASSERT_TRUE(sink->write(sound.data() + at, 80));
        ASSERT_FALSE(heard.empty());
        // When the first frame was heard, and when each is due from there.
        const auto begin = heard.front().at;
        const auto ms = [](std::chrono::steady_clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        EXPECT_NEAR(ms(begin - start), c.atMs == 0 ? c.holdMs : 0, 1);
        const auto due = [&](int frame) {
            return begin + std::chrono::microseconds((frame - 1) * 1000000LL / kRate);
        };
        // About what the outage took is never heard, and nothing heard twice or out of order.
        const int unheard = 3 * kRate - static_cast<int>(heard.size());
        EXPECT_NEAR(unheard, c.unheardMs * kRate / 1000, 0.04 * kRate);
        for (std::size_t i = 1; i < heard.size(); ++i) ASSERT_LT(heard[i - 1].frame, heard[i].frame);
        // Once the device is back, each frame comes when it is due: after what the device
        // held when it went (50 ms) and what came while it was seen to be off its time for
        // good (50 ms more), in time.
        const auto back = start + std::chrono::milliseconds(c.atMs + c.holdMs);
        for (const TimedSink::Heard& h : heard) {
            if (c.atMs == 0 || h.at < back + std::chrono::milliseconds(150)) continue;
            ASSERT_NEAR(ms(h.at - due(h.frame)), 0, c.loses || c.holdMs > 30 ? 5 : 31) << "frame " << h.frame;
        }
        // The end comes when it is due, or as soon as the device is back when that is later.
        EXPECT_LE(ms(heard.back().at - std::max(due(3 * kRate), back)), 150);
    }
}

}  // namespace
}  // namespace zelmor
