// Playback of the ticked passages: the exact messages and waits, the tick length, the
// device and instrument choices, stopping.

#include "midi/midi_player.h"

#include <gtest/gtest.h>

#include "tests/support/recording_midi_output.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::testing {
namespace {

// Waits are written into the device's call log, so one transcript shows both in order.
class LoggingSleeper : public Sleeper {
  public:
    explicit LoggingSleeper(std::vector<std::string>& log) : log_(log) {}
    void Sleep(int ms) override {
        log_.push_back("sleep " + std::to_string(ms));
        if (onSleep) onSleep();
    }
    std::function<void()> onSleep;

  private:
    std::vector<std::string>& log_;
};

// The window's device list, as the rows the player chose for it.
class RecordingMidiPlayerHost : public MidiPlayerHost {
  public:
    std::vector<int> shownRows;
    void showDeviceRow(int row) override { shownRows.push_back(row); }
};

struct Note {
    int pitch, ticks, variant = 0;
};

struct PlayerFixture {
    Score score;
    PerformState plan;
    ScriptedDialogs dialogs;
    RecordingMidiOutput system;
    LoggingSleeper sleeper{system.calls};
    int eventRounds = 0;
    std::function<void()> onEvents;
    RecordingMidiPlayerHost host;
    MidiPlayer player{MidiPlayerContext{score, plan, dialogs, system, sleeper, host, [this] {
                                            ++eventRounds;
                                            if (onEvents) onEvents();
                                        }}};

    PlayerFixture() {
        system.devices = {{"Synth"}, {"Port"}};
        plan.PlaybackNoteList.resize(1);
    }
    // Passage p over the given entries, ticked, with equal tempos unless told.
    PassageRecord& addPassage(const std::vector<Note>& notes, int tempoIn = 120, int tempoOut = -1,
                              int unitNote = 4) {
        PassageRecord r;
        r.FirstNote = static_cast<std::int16_t>(plan.PlaybackNoteList.size());
        for (const Note& n : notes) {
            PlaybackNoteEntry e;
            e.PitchIndex = static_cast<std::uint8_t>(n.pitch);
            e.DurationTicks = static_cast<std::uint8_t>(n.ticks);
            e.KomaVariant = static_cast<std::int16_t>(n.variant);
            plan.PlaybackNoteList.push_back(e);
        }
        r.LastNote = static_cast<std::int16_t>(plan.PlaybackNoteList.size() - 1);
        r.TempoIn = static_cast<std::uint8_t>(tempoIn);
        r.TempoOut = static_cast<std::uint8_t>(tempoOut < 0 ? tempoIn : tempoOut);
        r.UnitNote = static_cast<std::uint8_t>(unitNote);
        const int p = ++score.Header.PassageCount;
        score.Header.Passages[static_cast<std::size_t>(p - 1)] = r;
        plan.PasajListesi.add("pasaj", p);
        plan.PasajListesi.items.back().ticked = true;
        return score.Header.Passages[static_cast<std::size_t>(p - 1)];
    }
    // Loaded and with the load's traffic out of the log.
    void load() {
        player.load();
        system.calls.clear();
        dialogs.shown.clear();
    }
};

TEST(MidiPlayback, TranscriptOfASmallPassage) {
    PlayerFixture f;
    // A quarter at A (no bend), an eighth rest, an eighth a koma up (9119), a sixteenth a
    // third of a koma up (8501), an empty entry, an entry past the pitches, a note of no
    // length at degree 90 (four komas above A, 13.4 cents under note 70: 6878).
    f.addPassage({{93, 32}, {0, 16}, {92, 16}, {93, 8, 1}, {0, 0}, {240, 8}, {90, 0}});
    f.load();
    f.player.yürüt11();
    EXPECT_EQ(f.player.MidiTickMs, 16);
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{
                                  "90 45 7F",  "sleep 512", "90 45 00",  // degree 93 = A, no bend
                                  "sleep 256",                           // rest
                                  "E0 1F 47",  "90 45 7F",  "sleep 256", "90 45 00", "E0 00 40",  // 1 koma up
                                  "E0 35 42",  "90 45 7F",  "sleep 128", "90 45 00", "E0 00 40",  // 1/3 koma
                                  "E0 5E 35",  "90 46 7F",  "sleep 0",   "90 46 00", "E0 00 40",
                              }));
    // Events after every entry but the empty one.
    EXPECT_EQ(f.eventRounds, 6);
    EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(MidiPlayback, TranspositionMovesTheDegree) {
    PlayerFixture f;
    f.addPassage({{229, 1}}).Transpose[0] = 22;  // degree 251: note 33, one koma up
    f.addPassage({{229, 1}}).Transpose[0] = 52;  // degree 281: note 26, two komas up
    f.load();
    f.player.yürüt11();
    const DegreeTables t = DegreeTables::built();
    auto bend = [](int v) {
        char s[16];
        std::snprintf(s, sizeof s, "E0 %02X %02X", v & 127, v >> 7);
        return std::string(s);
    };
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{bend(t.bend(251, 0)), "90 21 7F", "sleep 16",
                                                        "90 21 00", "E0 00 40", bend(t.bend(281, 0)),
                                                        "90 1A 7F", "sleep 16", "90 1A 00", "E0 00 40"}));
}

TEST(MidiPlayback, TickLengthPerPassageAndKeptBetweenPlaybacks) {
    struct Step {
        int tempoIn, tempoOut, unitNote, tickMs;
    };
    // Each row plays one passage after the rows before it, in one run.
    const std::vector<Step> steps = {
        {120, 120, 4, 16},   // 15.625
        {80, 80, 4, 23},     // 23.4375
        {10, 10, 4, 188},    // 187.5, half to even
        {120, 120, 2, 8},    // 7.8125
        {0, 0, 4, 8},        // no tempo: the last tick length stays
        {120, 60, 4, 16},    // differing: the passage's own entry tempo
        {0, 100, 4, 19},     // one tempo of 0: the other one
        {1, 1, 128, 60000},  // slowest tempo, whole-note unit: no 16-bit wrap
    };
    PlayerFixture f;
    f.load();
    for (const Step& s : steps) {
        f.plan.PasajListesi.items.clear();
        f.score.Header.PassageCount = 0;
        f.addPassage({{0, 2}}, s.tempoIn, s.tempoOut, s.unitNote);
        f.system.calls.clear();
        f.player.yürüt11();
        EXPECT_EQ(f.player.MidiTickMs, s.tickMs) << s.tempoIn << "/" << s.tempoOut << "/" << s.unitNote;
        if (s.tempoIn == s.tempoOut) {
            EXPECT_EQ(f.system.calls, (std::vector<std::string>{"sleep " + std::to_string(2 * s.tickMs)}));
        }
    }
}

TEST(MidiPlayback, FirstPassageWithoutATempoWaitsTwentyMsPerTick) {
    PlayerFixture f;
    f.addPassage({{0, 3}}, 0, 0);
    f.load();
    f.player.yürüt11();
    EXPECT_EQ(f.player.MidiTickMs, 20);
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"sleep 60"}));
}

// Differing tempos slide from the entry to the exit tempo over the passage's ticks.
TEST(MidiPlayback, DifferingTemposSlide) {
    PlayerFixture f;
    f.addPassage({{0, 32}, {0, 32}, {0, 32}, {0, 32}}, 120, 60);
    f.load();
    f.player.yürüt11();
    // 15.625 ms per tick at the start, 31.25 at the end: 32 ticks at 0, 1/4, 1/2, 3/4 of the way.
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"sleep 500", "sleep 625", "sleep 750", "sleep 875"}));
}

TEST(MidiPlayback, OnlyTickedPassagesInListOrder) {
    PlayerFixture f;
    f.addPassage({{93, 1}});
    f.addPassage({{146, 1}});
    f.addPassage({{40, 1}});
    f.plan.PasajListesi.items[1].ticked = false;
    std::swap(f.plan.PasajListesi.items[0], f.plan.PasajListesi.items[2]);
    f.load();
    f.player.yürüt11();
    std::vector<std::string> ons;
    for (const std::string& c : f.system.calls)
        if (c.starts_with("90") && c.ends_with("7F")) ons.push_back(c);
    EXPECT_EQ(ons, (std::vector<std::string>{"90 51 7F", "90 45 7F"}));  // degree 40 = note 81, then 93
}

TEST(MidiPlayback, StopRequestEndsAfterTheCurrentEntry) {
    PlayerFixture f;
    f.addPassage({{93, 4}, {93, 4}, {93, 4}});
    f.addPassage({{93, 4}});
    f.load();
    f.sleeper.onSleep = [&] {
        if (f.eventRounds == 1) f.player.durdur_Click();
    };
    f.player.yürüt11();
    // The second note is finished, its events seen, and nothing more.
    EXPECT_EQ(std::count(f.system.calls.begin(), f.system.calls.end(), "90 45 7F"), 2);
    EXPECT_EQ(f.system.calls.back(), "90 45 00");
    EXPECT_EQ(f.player.MidiStopRequested, 0);

    // A stop pressed while nothing plays ends the next playback after its first entry.
    f.sleeper.onSleep = {};
    f.player.durdur_Click();
    f.system.calls.clear();
    f.player.yürüt11();
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"90 45 7F", "sleep 64", "90 45 00"}));
}

TEST(MidiPlayback, PlayPressedWhilePlayingIsIgnored) {
    PlayerFixture f;
    f.addPassage({{93, 1}, {93, 1}});
    f.load();
    int nested = 0;
    f.onEvents = [&] {
        if (nested++ == 0) f.player.yürüt_Click();
    };
    f.player.yürüt_Click();
    EXPECT_EQ(std::count(f.system.calls.begin(), f.system.calls.end(), "90 45 7F"), 2);
    EXPECT_FALSE(f.player.playing());
}

TEST(MidiPlayback, PlayWithNothingTickedSaysSo) {
    PlayerFixture f;
    f.addPassage({{93, 1}});
    f.plan.PasajListesi.items[0].ticked = false;
    f.load();
    f.player.yürüt_Click();
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text, "seçilmiş pasaj bulunamadı");
    EXPECT_TRUE(f.system.calls.empty());
}

// No device: one report per playback and the playback ends, not one box per message.
TEST(MidiPlayback, WithoutADeviceOneReportAndTheEnd) {
    PlayerFixture f;
    f.system.devices.clear();
    f.addPassage({{93, 4}, {92, 4}, {91, 4}});
    f.player.load();
    EXPECT_TRUE(f.player.deviceItems().empty());
    EXPECT_EQ(f.dialogs.shown.size(), 1u);  // the load's centring bend
    f.dialogs.shown.clear();
    f.system.calls.clear();
    f.player.yürüt_Click();
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text, midiErrorText(kMidiInvalidHandle));
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"90 45 7F"}));
}

TEST(MidiPlayerWindow, LoadOpensTheFirstDeviceAndChoosesThePiano) {
    PlayerFixture f;
    f.player.load();
    ASSERT_EQ(f.player.instrumentItems(),
              (std::vector<std::string>{"piyano", "akordiyon", "keman", "flüt", "gitar"}));
    EXPECT_EQ(f.player.deviceRow(), 0);
    EXPECT_EQ(f.player.MidiDeviceOpen, -1);
    ASSERT_EQ(f.system.calls.size(), 1u + 1 + 32 + 2);
    EXPECT_EQ(f.system.calls[0], "open 0");
    EXPECT_EQ(f.system.calls[1], "E0 00 40");
    EXPECT_EQ(f.system.calls[2], "B0 78 00");
    EXPECT_EQ(f.system.calls[34], "B0 00 00");
    EXPECT_EQ(f.system.calls[35], "C0 00 00");
    EXPECT_EQ(f.player.tables.DrcMidi[93], 69);
    EXPECT_TRUE(f.player.stopwatch.has_value());

    for (int i = 0; i < 6; ++i) {
        const int program[] = {0, 21, 40, 73, 25, 0};
        f.system.calls.clear();
        f.player.lst_sound_list_Click(i);
        ASSERT_EQ(f.system.calls.size(), 34u);
        EXPECT_EQ(f.system.messages.back(), PackShortMsg(0xC0, program[i], 0)) << i;
    }
}

TEST(MidiPlayerWindow, AFailedDeviceFallsBackToTheFirstOnce) {
    PlayerFixture f;
    std::vector<int>& shownRows = f.host.shownRows;
    f.system.devices[1].openResult = kMidiAllocated;
    f.load();
    shownRows.clear();
    f.player.List1_Click(1);
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"close", "open 1", "open 0"}));
    EXPECT_EQ(shownRows, std::vector<int>{0});
    EXPECT_EQ(f.system.openDevice(), 0);
    EXPECT_EQ(f.dialogs.shown.size(), 1u);

    // The first device failing as well: reported, no device, no further attempt.
    f.system.devices[0].openResult = kMidiNoDriver;
    f.system.calls.clear();
    f.dialogs.shown.clear();
    f.player.List1_Click(1);
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"close", "open 1", "open 0"}));
    EXPECT_EQ(f.dialogs.shown.size(), 2u);
    EXPECT_FALSE(f.system.isOpen());
    EXPECT_EQ(f.player.MidiDeviceOpen, 0);
}

// The window closes while a note sounds: its close is seen between two entries, after
// the note has ended; the playback stops there without a word.
TEST(MidiPlayerWindow, UnloadStopsAndCloses) {
    PlayerFixture f;
    f.addPassage({{93, 4}, {92, 4}});
    f.load();
    f.onEvents = [&] { f.player.Form_Unload(); };
    f.player.yürüt11();
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"90 45 7F", "sleep 64", "90 45 00", "close"}));
    EXPECT_FALSE(f.system.isOpen());
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_EQ(f.player.MidiStopRequested, 0);
}

TEST(XTimer, MeasuresMilliseconds) {
    EXPECT_EQ(LargeIntToDouble(-1, 0), 4294967295.0);
    EXPECT_EQ(LargeIntToDouble(5, 1), 4294967301.0);
    xTimer t;
    t.Calibrieren();
    t.Start();
    t.Halt();
    EXPECT_GE(t.RunTime(), -1.0);
    EXPECT_LT(t.RunTime(), 100.0);
}

}  // namespace
}  // namespace zelmor::testing
