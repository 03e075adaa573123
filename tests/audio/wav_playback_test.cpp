#include "audio/wav_playback.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "sound_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor {
namespace {

// A player driven by a clock the test moves: its position is the time played, after a
// device that takes `startDelay` to begin; a sound all heard turns it Stopped at its length,
// unless its device is `stuck`.
struct ClockPlayer : SoundPlayer {
    std::int64_t& now;
    std::vector<std::string>& calls;
    mutable PlayerState st = PlayerState::Closed;
    std::int64_t startedAt = 0, heard = 0, length = 0, startDelay = 0;
    bool stuck = false;
    ClockPlayer(std::int64_t& clock, std::vector<std::string>& log) : now(clock), calls(log) {}

    bool open(const std::string& path) override {
        calls.push_back("open");
        const auto s = readWavFile(path);
        if (!s.ok()) return false;
        length = s.value().lengthMs();
        st = PlayerState::Stopped;
        heard = 0;
        return true;
    }
    bool openSound(WavSound) override { return false; }
    bool play() override {
        calls.push_back("play");
        if (st == PlayerState::Closed) return false;
        st = PlayerState::Playing;
        startedAt = now - heard;
        return true;
    }
    bool pause() override {
        calls.push_back("pause");
        if (st != PlayerState::Playing) return false;
        heard = positionMs();
        st = PlayerState::Paused;
        return true;
    }
    bool resume() override {
        calls.push_back("resume");
        if (st != PlayerState::Paused) return false;
        st = PlayerState::Playing;
        startedAt = now - heard;
        return true;
    }
    void stop() override {
        calls.push_back("stop");
        if (st != PlayerState::Closed) st = PlayerState::Stopped;
        heard = 0;
    }
    void close() override {
        calls.push_back("close");
        st = PlayerState::Closed;
        heard = 0;
    }
    bool seek(std::int64_t) override { return false; }
    PlayerState state() const override {
        if (st == PlayerState::Playing && !stuck && now - startedAt - startDelay >= length)
            st = PlayerState::Stopped;
        return st;
    }
    std::int64_t positionMs() const override {
        if (st == PlayerState::Playing)
            return std::clamp<std::int64_t>(now - startedAt - startDelay, 0, stuck ? length - 1 : length);
        return st == PlayerState::Paused ? heard : 0;
    }
    std::int64_t lengthMs() const override { return length; }
    std::string lastError() const override { return {}; }
};

struct Window : PlaybackHost {
    bool start = true, pause = true, stop = true;
    int timer1001 = -1;  // -1: not armed
    bool timer2 = false;
    int bar = 0;  // the width drawn so far
    int clears = 0;
    void setPlayerButtons(bool s, bool p, bool t) override { start = s, pause = p, stop = t; }
    void armEndTimer(int ms) override { timer1001 = ms; }
    void killEndTimer() override { timer1001 = -1; }
    void setProgressTimer(bool on) override { timer2 = on; }
    void clearProgress() override { bar = 0, ++clears; }
    void fillProgress(int width) override { bar = std::max(bar, width); }
    int progressInnerWidth() const override { return 240; }
    void setDefaultPointer() override {}
};

class PlaybackTest : public ::testing::Test {
  protected:
    PlaybackTest()
        : player(clock, calls), playback([this]() -> SoundPlayer& { return player; }, window, dialogs) {}
    std::string file(std::int64_t samples) {
        const std::string p = dir.path().toStdString() + "/eser.dat";
        const auto h = BuildWavHeader(samples);
        std::vector<std::int16_t> body(static_cast<std::size_t>(samples));
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(h.data()), 44);
        out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size() * 2));
        return p;
    }
    // What the state table of the player says of the window.
    void expectState(const char* state, bool start, bool pause, bool stop, bool timer2, bool armed) {
        EXPECT_EQ(window.start, start) << state;
        EXPECT_EQ(window.pause, pause) << state;
        EXPECT_EQ(window.stop, stop) << state;
        EXPECT_EQ(window.timer2, timer2) << state;
        EXPECT_EQ(window.timer1001 >= 0, armed) << state;
    }
    QTemporaryDir dir;
    std::int64_t clock = 0;
    std::vector<std::string> calls;
    ClockPlayer player;
    Window window;
    ScriptedDialogs dialogs;
    WavPlayback playback;
};

TEST_F(PlaybackTest, StartPauseResumeStopFollowTheStateTable) {
    playback.AudioTempPath = file(441000);  // 10 seconds
    playback.but_eser_start_Click();
    expectState("Playing", false, true, true, true, true);
    EXPECT_DOUBLE_EQ(playback.PlaybackLengthMs, 10000.0);
    EXPECT_EQ(window.timer1001, 10000);
    EXPECT_TRUE(playback.PlaybackRunning);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "close", "open", "play"}));

    clock = 3000;
    playback.but_eser_pause_Click();
    expectState("Paused", false, true, true, true, false);
    EXPECT_FALSE(playback.PlaybackRunning);

    clock = 8000;  // time passes while paused; the sound does not move
    playback.Timer2_Timer();
    EXPECT_EQ(window.bar, 72);  // 240 × 3000 / 10000
    playback.but_eser_pause_Click();
    expectState("Playing again", false, true, true, true, true);
    EXPECT_EQ(window.timer1001, 7000);

    clock = 10000;  // 5 s heard
    playback.Timer2_Timer();
    EXPECT_EQ(window.bar, 120);
    playback.but_eser_stop_Click();
    expectState("Stopped", true, false, false, false, false);
    EXPECT_EQ(window.bar, 0);
    EXPECT_TRUE(playback.PlaybackRunning) << "stop keeps the flag as it was";
}

// The end timer falls due at the sound's length; the playback ends when the player has
// had it all heard, which a device slow to start brings later, and a player never done is
// stopped only long after (the guard). The same for a line's playback.
TEST_F(PlaybackTest, ThePlaybackEndsWhenItsSoundHasBeenHeard) {
    struct Case {
        const char* name;
        std::int64_t startDelay;
        bool stuck, line;
        int looks;  // looks of the end timer after its first falling due, before the end
    };
    const Case cases[] = {
        {"heard by its length", 0, false, false, 0},
        {"a device a second slow to start", 1000, false, false, 1000 / WavPlayback::kEndLookMs},
        {"a line's playback on that device", 1000, false, true, 1000 / WavPlayback::kEndLookMs},
        {"a device that never plays it all", 0, true, false,
         WavPlayback::kLateGuardMs / WavPlayback::kEndLookMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock = 0;
        player.startDelay = c.startDelay;
        player.stuck = c.stuck;
        playback.AudioTempPath = file(4410);
        if (c.line) {
            window.setPlayerButtons(true, false, false);
            playback.playRenderedLine(4410 + 44);
        } else {
            playback.but_eser_start_Click();
        }
        ASSERT_EQ(window.timer1001, 100);
        clock += window.timer1001;
        playback.PlaybackTimerProc();
        int looks = 0;
        while (window.timer1001 >= 0 && looks <= 1000) {
            EXPECT_EQ(window.timer1001, WavPlayback::kEndLookMs);
            EXPECT_NE(player.st, PlayerState::Closed) << "not stopped before it was heard";
            clock += window.timer1001;
            ++looks;
            playback.PlaybackTimerProc();
        }
        EXPECT_EQ(looks, c.looks);
        expectState("Stopped", true, false, false, false, false);
        EXPECT_EQ(player.state(), PlayerState::Closed);
    }
}

TEST_F(PlaybackTest, EmptyFilesAndFilesThatAreNotThere) {
    // No samples: the end timer falls due at once.
    playback.AudioTempPath = file(0);
    playback.but_eser_start_Click();
    EXPECT_EQ(window.timer1001, 0);
    playback.Timer2_Timer();  // a tick with length 0 draws nothing
    EXPECT_EQ(window.bar, 0);
    // A file that went away (or a failed rendering): stopped at once, nothing opened.
    calls.clear();
    playback.AudioTempPath = dir.path().toStdString() + "/gone.dat";
    playback.but_eser_start_Click();
    expectState("Stopped", true, false, false, false, false);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "open"), 0);
    playback.AudioTempPath.clear();
    playback.but_eser_start_Click();
    expectState("Stopped", true, false, false, false, false);
    // Said by the rendering that failed, not again by the player.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PlaybackTest, WhatIsNoFileAtTheRenderedNameIsToldByNameAndNotPlayed) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        std::function<void(const fs::path&)> plant;
    } kinds[] = {
        {"a pipe nobody writes to", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a device that never ends", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        const fs::path at = folder.path().toStdString() + "/eser.dat";
        kind.plant(at);
        calls.clear();
        dialogs.shown.clear();
        playback.AudioTempPath = at.string();
        playback.but_eser_start_Click();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, "\"" + at.string() + "\" bir dosya değil.");
        // Stopped at once, nothing sent to the player.
        expectState("Stopped", true, false, false, false, false);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "open"), 0);
    }
}

TEST_F(PlaybackTest, ResumingAtTheEndStops) {
    playback.AudioTempPath = file(44100);
    playback.but_eser_start_Click();
    clock = 5000;
    playback.but_eser_pause_Click();  // paused after the sound's end
    playback.but_eser_pause_Click();
    expectState("Stopped", true, false, false, false, false);
}

TEST_F(PlaybackTest, LinePlaybackKeepsTheButtons) {
    playback.AudioTempPath = file(132300);
    window.setPlayerButtons(true, false, false);
    playback.playRenderedLine(132300);
    EXPECT_EQ(window.timer1001, 2999) << "one millisecond short of three seconds";
    EXPECT_TRUE(window.start);
    EXPECT_FALSE(window.timer2);
    EXPECT_EQ(player.state(), PlayerState::Playing);
    // Nothing rendered: the timer falls due at once.
    playback.playRenderedLine(0);
    EXPECT_EQ(window.timer1001, 0);
}

}  // namespace
}  // namespace zelmor
