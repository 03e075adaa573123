// The sink over a playback device, on a scripted device: waits that time out, a stream
// never started, underruns and a device that goes away are ridden out; only a device that
// cannot be opened again fails the sink, and that is told once.

#include "platform/pcm_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

    // A device that goes away (a sound server killed) once it has taken this many frames,
    // refuses this many openings and then is back.
    long goneAfter = -1;
    int refusedOpens = 0;
    bool gone = false;
    std::shared_ptr<SinkClock> clock;  // when set, when each open came
    std::vector<SinkClock::time_point> openedAt;

    std::vector<std::uint8_t> played;  // every byte the device took, in order
    int opens = 0, closes = 0, starts = 0, recovers = 0, waitCalls = 0;
    bool open = false;
};

class ScriptedPcm : public PcmDevice {
  public:
    explicit ScriptedPcm(DeviceScript& s) : s_(s) {}
    int open(const std::string&, const PcmFormat& format) override {
        ++s_.opens;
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
    int start() override {
        ++s_.starts;
        state_ = State::Running;
        s_.waits.clear();  // started, it plays
        return 0;
    }
    void drop() override { state_ = State::Prepared; }
    State state() override { return state_; }
    // What is held, which is then heard by the next look.
    long delay() override {
        const long held = s_.capacity - room_;
        room_ = s_.capacity;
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

// A clock that moves only when waited on, so a second of silence takes no time.
class SteppingClock : public SinkClock {
  public:
    time_point now() const override { return t_; }
    void sleepUntil(time_point t) override { t_ = std::max(t_, t); }

  private:
    time_point t_{};
};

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
        {"an underrun is recovered", [](DeviceScript& s) { s.writeErrors = {-EPIPE}; }, 1, 0, 1},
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
        for (int w = 0; w < 200 && player->state() == PlayerState::Playing; ++w)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(player->state(), PlayerState::Stopped);
        ASSERT_EQ(scripts->size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(scripts->back()->played, sound.samples) << "playback " << i;
    }
    EXPECT_TRUE(lost.empty());
}

// A device that goes away under a playback and comes back a few seconds later (a sound
// server killed and started again): the sound goes on silently in time, the device is
// tried about twice a second, and once it opens the sound is played on it again. The loss
// is told once and the return once.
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
    // was played on the device that came back.
    EXPECT_GE(clock->now() - start, std::chrono::milliseconds(950));
    ASSERT_GT(s.played.size(), 1600u + 8000u);
    EXPECT_TRUE(std::equal(sound.begin(), sound.begin() + 1600, s.played.begin()));
    const std::size_t after = s.played.size() - 1600;
    EXPECT_TRUE(
        std::equal(sound.end() - static_cast<std::ptrdiff_t>(after), sound.end(), s.played.begin() + 1600));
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
    EXPECT_TRUE(std::equal(sound.end() - static_cast<std::ptrdiff_t>(s.played.size()), sound.end(),
                           s.played.begin()));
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
    for (int w = 0; w < 1000 && player->state() == PlayerState::Playing; ++w)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(player->state(), PlayerState::Stopped);
    EXPECT_EQ(lost, std::vector<std::string>{"card"});
    EXPECT_EQ(back, std::vector<std::string>{"card"});
    ASSERT_GT(script->played.size(), 3200u + 8000u);
    const std::size_t after = script->played.size() - 3200;
    EXPECT_TRUE(std::equal(sound.samples.end() - static_cast<std::ptrdiff_t>(after), sound.samples.end(),
                           script->played.begin() + 3200));
}

}  // namespace
}  // namespace zelmor
