#include "platform/audio_output.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/pcm_sink.h"
#include "tests/support/recording_audio_output.h"
#include "tests/support/stepping_clock.h"

namespace zelmor {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::int64_t msSince(Clock::time_point t) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - t).count();
}

void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void tag(std::vector<std::uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// A WAV image written field by field; `extraChunk` puts a "LIST" chunk of odd length
// before the format.
std::vector<std::uint8_t> wavImage(int rate, int channels, int bits, std::uint32_t dataBytes,
                                   bool extraChunk = false, std::uint16_t formatTag = 1) {
    std::vector<std::uint8_t> b;
    tag(b, "RIFF");
    put32(b, 0);  // readers do not rely on it
    tag(b, "WAVE");
    if (extraChunk) {
        tag(b, "LIST");
        put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // padded to even
    }
    tag(b, "fmt ");
    put32(b, 16);
    put16(b, formatTag);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * bits / 8);
    put16(b, channels * bits / 8);
    put16(b, bits);
    tag(b, "data");
    put32(b, dataBytes);
    for (std::uint32_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<std::uint8_t>(i));
    return b;
}

// `ms` of 44.1 kHz 16-bit stereo.
WavSound sound(int ms) {
    WavSound s;
    s.format = PcmFormat{44100, 2, 16};
    s.samples.assign(static_cast<std::size_t>(44100) * ms / 1000 * 4, 0);
    return s;
}

// A player's thread comes to a state when it is given processor time, which on a busy
// machine may take long: only one that never comes there runs out this wait.
constexpr int kHungMs = 30000;
bool waitFor(const std::function<bool()>& done) {
    const auto start = Clock::now();
    while (!done()) {
        if (msSince(start) > kHungMs) return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}
bool waitFor(const SoundPlayer& p, PlayerState state) {
    return waitFor([&] { return p.state() == state; });
}

TEST(ParseWav, ReadsFormatAndData) {
    const auto parsed = parseWav(wavImage(22050, 1, 16, 100, true));
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const WavSound& s = parsed.value();
    EXPECT_EQ(s.format, (PcmFormat{22050, 1, 16}));
    EXPECT_EQ(s.samples.size(), 100u);
    EXPECT_EQ(s.samples[99], 99);
    EXPECT_EQ(s.frames(), 50);
}

TEST(ParseWav, RefusesWhatIsNotPcmWav) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> image;
    };
    std::vector<std::uint8_t> notRiff = wavImage(44100, 2, 16, 8);
    notRiff[0] = 'X';
    std::vector<std::uint8_t> noData = wavImage(44100, 2, 16, 0);
    noData.resize(noData.size() - 8);
    std::vector<std::uint8_t> cut = wavImage(44100, 2, 16, 8);
    cut.resize(30);
    const Case cases[] = {
        {"empty", {}},
        {"not RIFF", notRiff},
        {"compressed", wavImage(44100, 2, 16, 8, false, 85)},
        {"24-bit", wavImage(44100, 2, 24, 12)},
        {"no channels", wavImage(44100, 0, 16, 8)},
        {"no data chunk", noData},
        {"cut inside the header", cut},
    };
    for (const Case& c : cases) {
        const auto parsed = parseWav(c.image);
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_FALSE(parsed.error().empty()) << c.what;
    }
}

TEST(ParseWav, DataLongerThanTheImageIsCutToWholeFrames) {
    std::vector<std::uint8_t> image = wavImage(44100, 2, 16, 10);
    image[image.size() - 10 - 4] = 0xFF;  // data size claims 255 bytes
    const auto s = parseWav(image);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.value().samples.size(), 8u);
}

TEST(ClockSinkTest, KeepsTimeByTheClock) {
    auto clock = std::make_shared<SteppingClock>();
    ClockSink sink(PcmFormat{1000, 1, 16}, 50, clock);  // 1000 frames a second, 50 queued at most
    std::vector<std::uint8_t> frames(2 * 200);
    ASSERT_TRUE(sink.write(frames.data(), 200));  // 200 ms: returns when 50 remain
    EXPECT_EQ(clock->elapsed(), milliseconds(150));
    EXPECT_EQ(sink.queuedFrames(), 50);
    clock->advance(milliseconds(30));
    EXPECT_EQ(sink.queuedFrames(), 20);
    clock->advance(milliseconds(50));
    EXPECT_EQ(sink.queuedFrames(), 0);
    // The clock starts again after the queue ran dry: nothing of what comes now was heard
    // in the pause.
    sink.write(frames.data(), 30);
    EXPECT_EQ(clock->elapsed(), milliseconds(230));
    EXPECT_EQ(sink.queuedFrames(), 30);
    sink.discard();
    EXPECT_EQ(sink.queuedFrames(), 0);
}

// The silent device plays a sound in its time by its clock: on a clock moved only by the
// waits, its length (to the block or two of 10 ms its last silence goes in); on the steady
// clock, never less, as a wait is never cut short.
TEST(SilentDevice, SyncPlayTakesTheSoundsLength) {
    const std::vector<std::uint8_t> image = wavImage(8000, 1, 8, 1600);  // 200 ms
    auto clock = std::make_shared<SteppingClock>();
    auto out = createSilentAudioOutput(clock);
    EXPECT_TRUE(out->isSilent());
    EXPECT_TRUE(out->playSync(image));
    EXPECT_GE(clock->elapsed(), milliseconds(200));
    EXPECT_LE(clock->elapsed(), milliseconds(220));
    const auto before = clock->elapsed();
    EXPECT_FALSE(out->playSync(std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(clock->elapsed(), before) << "no wait for what is not a sound";

    const auto start = Clock::now();
    EXPECT_TRUE(createSilentAudioOutput()->playSync(image));
    EXPECT_GE(msSince(start), 190);
    EXPECT_LT(msSince(start), kHungMs);
}

// A clock that moves only when the test moves it. A writer that sleeps on it gives up
// after a real millisecond, so with the clock held it queues the whole sound at once, and
// then the silence that plays it out; the test waits for that before it moves the clock,
// so no step of the clock can find the writer behind (which the device would take for a
// gap in the sound).
class HandClock : public SinkClock {
  public:
    time_point now() const override {
        std::lock_guard lock(m_);
        return now_;
    }
    void sleepUntil(time_point t) override {
        std::unique_lock lock(m_);
        reach_ = std::max(reach_, t);
        changed_.notify_all();
        changed_.wait_for(lock, milliseconds(1), [&] { return now_ >= t; });
    }
    void advance(milliseconds d) {
        std::lock_guard lock(m_);
        now_ += d;
        reach_ = time_point::min();
        changed_.notify_all();
    }
    milliseconds elapsed() const {
        std::lock_guard lock(m_);
        return std::chrono::duration_cast<milliseconds>(now_ - time_point{});
    }
    // Waits (in real time) until a writer has slept towards `t` (from the clock's zero)
    // since the clock last moved.
    bool waitForSleepTowards(milliseconds t) {
        std::unique_lock lock(m_);
        return changed_.wait_for(lock, milliseconds(kHungMs), [&] { return reach_ >= time_point{} + t; });
    }

  private:
    mutable std::mutex m_;
    std::condition_variable changed_;
    time_point now_{};
    time_point reach_ = time_point::min();
};

constexpr milliseconds kQueue{50};  // what the silent device queues ahead

// The position follows the device's clock, and the sound ends when its length has passed
// on it, not before.
TEST(SilentDevice, PlayerRunsToItsEnd) {
    auto clock = std::make_shared<HandClock>();
    auto out = createSilentAudioOutput(clock);
    auto p = out->createPlayer();
    EXPECT_EQ(p->state(), PlayerState::Closed);
    EXPECT_FALSE(p->play());
    ASSERT_TRUE(p->openSound(sound(300)));
    EXPECT_EQ(p->lengthMs(), 300);
    EXPECT_EQ(p->state(), PlayerState::Stopped);
    ASSERT_TRUE(p->play());
    EXPECT_EQ(p->state(), PlayerState::Playing);
    ASSERT_TRUE(clock->waitForSleepTowards(milliseconds(300) - kQueue));
    EXPECT_EQ(p->positionMs(), 0);
    clock->advance(milliseconds(150));
    EXPECT_TRUE(waitFor([&] { return p->positionMs() == 150; })) << p->positionMs();
    clock->advance(milliseconds(140));
    EXPECT_TRUE(waitFor([&] { return p->positionMs() == 290; })) << p->positionMs();
    EXPECT_EQ(p->state(), PlayerState::Playing);
    clock->advance(milliseconds(10));
    ASSERT_TRUE(waitFor(*p, PlayerState::Stopped));
    EXPECT_EQ(p->positionMs(), 300);
    // Playing again starts from the beginning.
    ASSERT_TRUE(p->play());
    EXPECT_EQ(p->state(), PlayerState::Playing);
    EXPECT_EQ(p->positionMs(), 0);
    p->close();
    EXPECT_EQ(p->state(), PlayerState::Closed);
    EXPECT_EQ(p->positionMs(), 0);
}

TEST(SilentDevice, PauseHoldsThePositionAndResumeGoesOn) {
    auto clock = std::make_shared<HandClock>();
    auto out = createSilentAudioOutput(clock);
    auto p = out->createPlayer();
    ASSERT_TRUE(p->openSound(sound(400)));
    EXPECT_FALSE(p->pause());
    EXPECT_FALSE(p->resume());
    ASSERT_TRUE(p->play());
    // The whole sound is queued and the silence after it begun (its first 10 ms are to be
    // heard once all but the queue has): the pause comes while the sound plays out, and
    // what it keeps is what was heard of the sound, the silence after it not counted.
    ASSERT_TRUE(clock->waitForSleepTowards(milliseconds(400 + 10) - kQueue));
    clock->advance(milliseconds(120));
    ASSERT_TRUE(p->pause());
    EXPECT_EQ(p->state(), PlayerState::Paused);
    EXPECT_EQ(p->positionMs(), 120);
    clock->advance(milliseconds(100));
    std::this_thread::sleep_for(milliseconds(10));
    EXPECT_EQ(p->positionMs(), 120);

    ASSERT_TRUE(p->resume());
    // The rest only, 280 ms, from the resume on.
    ASSERT_TRUE(clock->waitForSleepTowards(clock->elapsed() + milliseconds(280) - kQueue));
    clock->advance(milliseconds(279));
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_EQ(p->state(), PlayerState::Playing);
    EXPECT_LT(p->positionMs(), 400);
    clock->advance(milliseconds(1));
    ASSERT_TRUE(waitFor(*p, PlayerState::Stopped));
    EXPECT_EQ(p->positionMs(), 400);
}

TEST(SilentDevice, StopRewindsAndSeekMoves) {
    auto clock = std::make_shared<HandClock>();
    auto out = createSilentAudioOutput(clock);
    auto p = out->createPlayer();
    ASSERT_TRUE(p->openSound(sound(1000)));
    ASSERT_TRUE(p->seek(700));
    EXPECT_EQ(p->positionMs(), 700);
    ASSERT_TRUE(p->play());
    EXPECT_FALSE(p->seek(0));  // not while playing
    // The rest only: over once 300 ms have passed.
    ASSERT_TRUE(clock->waitForSleepTowards(milliseconds(300) - kQueue));
    clock->advance(milliseconds(300));
    ASSERT_TRUE(waitFor(*p, PlayerState::Stopped)) << p->positionMs();
    EXPECT_EQ(p->positionMs(), 1000);
    ASSERT_TRUE(p->play());
    clock->advance(milliseconds(50));
    p->stop();
    EXPECT_EQ(p->state(), PlayerState::Stopped);
    EXPECT_EQ(p->positionMs(), 0);
    EXPECT_TRUE(p->seek(5000));
    EXPECT_EQ(p->positionMs(), 1000);
}

// Play, stop, and the end of a player or of the output return at once, not once the sound
// would have been heard: with a sound of 20 s, each takes far less than half of it
// however busy the machine is.
TEST(SilentDevice, NothingWaitsForTheSound) {
    constexpr int kSoundMs = 20000;
    auto out = createSilentAudioOutput();
    auto p = out->createPlayer();
    ASSERT_TRUE(p->openSound(sound(kSoundMs)));
    auto start = Clock::now();
    ASSERT_TRUE(p->play());
    EXPECT_LT(msSince(start), kSoundMs / 2) << "play";
    EXPECT_EQ(p->state(), PlayerState::Playing);
    ASSERT_TRUE(waitFor([&] { return p->positionMs() > 0; }));
    start = Clock::now();
    p->stop();
    EXPECT_LT(msSince(start), kSoundMs / 2) << "stop";
    EXPECT_EQ(p->state(), PlayerState::Stopped);
    ASSERT_TRUE(p->play());
    ASSERT_TRUE(waitFor([&] { return p->positionMs() > 0; }));
    start = Clock::now();
    p.reset();
    out.reset();
    EXPECT_LT(msSince(start), kSoundMs / 2) << "the end of the player and the output";
}

TEST(SilentDevice, PlayerOpensWavFiles) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.wav").toStdString();
    const std::vector<std::uint8_t> image = wavImage(8000, 1, 16, 1600);  // 100 ms
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    auto out = createSilentAudioOutput();
    SoundPlayer& p = out->player("pivo");
    ASSERT_TRUE(p.open(path));
    EXPECT_EQ(p.lengthMs(), 100);
    EXPECT_FALSE(p.open(path + ".missing"));
    EXPECT_EQ(p.state(), PlayerState::Closed);
    EXPECT_FALSE(p.lastError().empty());
    ASSERT_TRUE(p.open(path));
    ASSERT_TRUE(p.play());
    EXPECT_EQ(&out->player("pivo"), &p);
    out->stopAndClose("pivo");
    EXPECT_EQ(p.state(), PlayerState::Closed);
    out->stopAndClose("unknown");  // nothing happens
    EXPECT_FALSE(out->hasPlayer("unknown"));
}

// ALSA's "null" device takes samples without a sound card, so the ALSA path runs here too.
TEST(AlsaDevice, NullDevicePlaysAndStops) {
    std::string error;
    if (!openAlsaSink("null", PcmFormat{}, &error)) GTEST_SKIP() << "no ALSA null device: " << error;
    auto out = createAlsaAudioOutput("null");
    EXPECT_FALSE(out->isSilent());
    const auto start = Clock::now();
    EXPECT_TRUE(out->playSync(wavImage(44100, 2, 16, 4 * 4410)));  // 100 ms
    EXPECT_LT(msSince(start), kHungMs);
    auto p = out->createPlayer();
    ASSERT_TRUE(p->openSound(sound(2000)));
    ASSERT_TRUE(p->play());
    std::this_thread::sleep_for(milliseconds(50));
    p->stop();
    EXPECT_EQ(p->state(), PlayerState::Stopped);
}

TEST(AlsaDevice, AMissingDeviceFallsBackToTheSilentDevice) {
    auto out = createAlsaAudioOutput("no_such_device_for_zelmor");
    const auto start = Clock::now();
    EXPECT_TRUE(out->playSync(wavImage(8000, 1, 8, 800)));  // 100 ms by the clock
    EXPECT_GE(msSince(start), 90);
    auto p = out->createPlayer();
    ASSERT_TRUE(p->openSound(sound(100)));
    ASSERT_TRUE(p->play());
    EXPECT_TRUE(waitFor(*p, PlayerState::Stopped));
    EXPECT_EQ(p->positionMs(), 100);
}

// Silent when asked for. A device that does not open at start is not given up for the run
// (a sound server may start later): its sounds play in time on the silent clock meanwhile.
TEST(SystemOutput, SilentWhenAskedForAndInTimeWithoutItsDevice) {
    setenv("ZELMOR_AUDIO", "silent", 1);
    EXPECT_TRUE(createSystemAudioOutput()->isSilent());
    unsetenv("ZELMOR_AUDIO");
    setenv("ZELMOR_AUDIO_DEVICE", "no_such_device_for_zelmor", 1);
    auto out = createSystemAudioOutput();
    EXPECT_EQ(out->deviceName(), "no_such_device_for_zelmor");
    const auto start = Clock::now();
    EXPECT_TRUE(out->playSync(wavImage(8000, 1, 8, 800)));  // 100 ms by the clock
    EXPECT_GE(msSince(start), 90);
    EXPECT_LT(msSince(start), kHungMs);
    unsetenv("ZELMOR_AUDIO_DEVICE");
    EXPECT_NE(createSystemAudioOutput(), nullptr);
}

TEST(RecordingOutput, KeepsImagesAndCalls) {
    RecordingAudioOutput out;
    const std::vector<std::uint8_t> image = wavImage(8000, 1, 8, 80000);  // 10 s, but nothing waits
    const auto start = Clock::now();
    EXPECT_TRUE(out.playSync(image));
    EXPECT_LT(msSince(start), 5000);
    ASSERT_EQ(out.played.size(), 1u);
    EXPECT_EQ(out.played[0], image);
    SoundPlayer& p = out.player("pivo");
    ASSERT_TRUE(p.openSound(parseWav(image).value()));
    EXPECT_EQ(p.lengthMs(), 10000);
    p.play();
    p.pause();
    p.resume();
    out.stopAndClose("pivo");
    EXPECT_EQ(out.calls, (std::vector<std::string>{"#0 openSound", "#0 play", "#0 pause", "#0 resume",
                                                   "#0 stop", "#0 close"}));
}

}  // namespace
}  // namespace zelmor
