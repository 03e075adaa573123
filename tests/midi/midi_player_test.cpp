// Playback of the ticked passages: the exact messages and waits, the tick length, the
// device and instrument choices, stopping.

#include "midi/midi_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/support/recording_midi_output.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/stepping_clock.h"

namespace zelmor::testing {
namespace {

// Waits are written into the device's call log, so one transcript shows both in order.
class LoggingSleeper : public Sleeper {
  public:
    explicit LoggingSleeper(std::vector<std::string>& log) : log_(log) {}
    void Sleep(double ms) override {
        std::ostringstream text;
        text << "sleep " << ms;
        log_.push_back(text.str());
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
    GenusTable genera{};
    PerformState plan;
    ScriptedDialogs dialogs;
    RecordingMidiOutput system;
    LoggingSleeper sleeper{system.calls};
    int eventRounds = 0;
    std::function<void()> onEvents;
    RecordingMidiPlayerHost host;
    MidiPlayer player{MidiPlayerContext{score, genera, plan, dialogs, system, sleeper, host, [this] {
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
    // third of a koma up (8501), an empty entry, an entry past the pitches (silent for its
    // sixteenth, as in the rendered sound), a note of no length at degree 90 (four komas
    // above A, 13.4 cents under note 70: 6878).
    f.addPassage({{93, 32}, {0, 16}, {92, 16}, {93, 8, 1}, {0, 0}, {240, 8}, {90, 0}});
    f.load();
    f.player.yürüt11();
    EXPECT_EQ(f.player.MidiTickMs, 15.625);
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{
                                  "90 45 7F",  "sleep 500", "90 45 00",  // degree 93 = A, no bend
                                  "sleep 250",                           // rest
                                  "E0 1F 47",  "90 45 7F",  "sleep 250", "90 45 00", "E0 00 40",  // 1 koma up
                                  "E0 35 42",  "90 45 7F",  "sleep 125", "90 45 00", "E0 00 40",  // 1/3 koma
                                  "sleep 125",  // past the pitches
                                  "E0 5E 35",  "90 46 7F",  "sleep 0",   "90 46 00", "E0 00 40",
                                  "B0 7B 00",  // all notes off: the play is over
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
    EXPECT_EQ(f.system.calls,
              (std::vector<std::string>{bend(t.bend(251, 0)), "90 21 7F", "sleep 15.625", "90 21 00",
                                        "E0 00 40", bend(t.bend(281, 0)), "90 1A 7F", "sleep 15.625",
                                        "90 1A 00", "E0 00 40", "B0 7B 00"}));
}

TEST(MidiPlayback, TickLengthPerPassageAndKeptBetweenPlaybacks) {
    struct Step {
        int tempoIn, tempoOut, unitNote;
        double tickMs;
    };
    // Each row plays one passage after the rows before it, in one run. The lengths are
    // exact: none is rounded to a whole millisecond.
    const std::vector<Step> steps = {
        {120, 120, 4, 15.625},  // not 16
        {80, 80, 4, 23.4375},   // not 23
        {10, 10, 4, 187.5},     // not 188
        {120, 120, 2, 7.8125},  // not 8
        {0, 0, 4, 7.8125},      // no tempo: the last tick length stays
        {120, 60, 4, 15.625},   // differing: the passage's own entry tempo
        {0, 100, 4, 18.75},     // one tempo of 0: the other one
        {1, 1, 128, 60000},     // slowest tempo, whole-note unit: no 16-bit wrap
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
            std::ostringstream wait;
            wait << "sleep " << 2 * s.tickMs;
            EXPECT_EQ(f.system.calls, (std::vector<std::string>{wait.str(), "B0 7B 00"}));
        }
    }
}

// Waits that move a clock of the test's own instead of waiting, so a long passage is timed
// at once and to the nanosecond.
class MovingClockSleeper : public Sleeper {
  public:
    void Sleep(double ms) override {
        now += std::chrono::duration_cast<RecordingMidiOutput::Clock::duration>(
            std::chrono::duration<double, std::milli>(ms));
    }
    RecordingMidiOutput::Clock::time_point now{};
};

// When each note-on and each note-off of the recording came, in milliseconds from the first
// message.
struct NoteTimes {
    std::vector<double> ons, offs;
};
NoteTimes noteTimes(const RecordingMidiOutput& device) {
    NoteTimes t;
    for (std::size_t i = 0; i < device.messages.size(); ++i) {
        const std::uint32_t m = device.messages[i];
        if ((m & 0xF0) != 0x90) continue;
        const double ms =
            std::chrono::duration<double, std::milli>(device.messageTimes[i] - device.messageTimes[0])
                .count();
        ((m >> 16 & 0x7F) != 0 ? t.ons : t.offs).push_back(ms);
    }
    return t;
}

// Every note falls on its exact tick at every tempo: at 120 a passage of 128 eighths takes
// 32.0 s, not the 32.768 s of ticks rounded to 16 ms.
TEST(MidiPlayback, NotesFallOnTheirExactTicksAtEveryTempo) {
    for (const int tempo : {80, 120, 200}) {
        SCOPED_TRACE(tempo);
        Score score;
        GenusTable genera{};
        PerformState plan;
        ScriptedDialogs dialogs;
        RecordingMidiOutput device;
        device.devices = {{"Synth"}};
        MovingClockSleeper sleeper;
        device.clock = [&] { return sleeper.now; };
        RecordingMidiPlayerHost host;
        MidiPlayer player{MidiPlayerContext{score, genera, plan, dialogs, device, sleeper, host, {}}};
        plan.PlaybackNoteList.resize(1);
        constexpr int kNotes = 128;
        for (int i = 0; i < kNotes; ++i) {
            PlaybackNoteEntry e;
            e.PitchIndex = static_cast<std::uint8_t>(i % 2 ? 93 : 90);
            e.DurationTicks = 16;  // an eighth
            plan.PlaybackNoteList.push_back(e);
        }
        PassageRecord& r = score.Header.Passages[0];
        r.FirstNote = 1;
        r.LastNote = kNotes;
        r.TempoIn = r.TempoOut = static_cast<std::uint8_t>(tempo);
        r.UnitNote = 4;
        score.Header.PassageCount = 1;
        plan.PasajListesi.add("pasaj", 1);
        plan.PasajListesi.items[0].ticked = true;
        player.load();
        device.messages.clear();
        device.messageTimes.clear();
        player.yürüt11();

        const double eighth = 30000.0 / tempo;  // a quarter is 60000 / tempo ms
        const NoteTimes t = noteTimes(device);
        ASSERT_EQ(t.ons.size(), static_cast<std::size_t>(kNotes));
        ASSERT_EQ(t.offs.size(), static_cast<std::size_t>(kNotes));
        for (int k = 0; k < kNotes; ++k) {
            EXPECT_NEAR(t.ons[static_cast<std::size_t>(k)], k * eighth, 1e-6) << "note " << k;
            EXPECT_NEAR(t.offs[static_cast<std::size_t>(k)], (k + 1) * eighth, 1e-6) << "note " << k;
        }
        EXPECT_NEAR(t.offs.back(), kNotes * eighth, 1e-6);
        if (tempo == 120) {
            EXPECT_NEAR(t.offs.back(), 32000.0, 1e-6);
        }
    }
}

// The program's sleeper keeps a passage on its schedule: at 200 a sixteenth is 37.5 ms,
// and each note ends on its tick however long the window takes between two notes; a
// stall of the window within the sleeper's slack is made up, a longer one starts the
// schedule again after it instead of cutting the notes after it short.
TEST(MidiPlayback, TheSleeperKeepsAPassageOnItsSchedule) {
    constexpr double kSixteenth = 37.5;
    using Ms = std::chrono::duration<double, std::milli>;
    struct Case {
        const char* name;
        double eventsMs;                 // what the window takes after each note
        double stallMs;                  // and once more after the fifth
        std::function<double(int)> end;  // when note k ends
    };
    const Case cases[] = {
        {"nothing between the notes", 0, 0, [](int k) { return (k + 1) * kSixteenth; }},
        {"2 ms of events after each note", 2, 0, [](int k) { return (k + 1) * kSixteenth; }},
        {"a stall of 100 ms, made up by the notes after it", 2, 100,
         [](int k) {
             // The two notes due during the stall end as it ends, the third on its tick.
             const double afterStall = 5 * kSixteenth + 2 + 100;
             if (k == 5) return afterStall;
             if (k == 6) return afterStall + 2;
             return (k + 1) * kSixteenth;
         }},
        {"a stall of 300 ms, past the slack", 2, 300,
         [](int k) {
             return k < 5 ? (k + 1) * kSixteenth : 5 * kSixteenth + 2 + 300 + (k - 4) * kSixteenth;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerFixture f;
        auto clock = std::make_shared<SteppingClock>();
        ClockSleeper sleeper(std::chrono::milliseconds(250), clock);
        f.system.clock = [&] { return clock->now(); };
        int notes = 0;
        MidiPlayer player{
            MidiPlayerContext{f.score, f.genera, f.plan, f.dialogs, f.system, sleeper, f.host, [&] {
                                  clock->advance(Ms(c.eventsMs));
                                  if (++notes == 5) clock->advance(Ms(c.stallMs));
                              }}};
        f.addPassage(std::vector<Note>(12, Note{93, 4}), 200);
        player.load();
        f.system.messages.clear();
        f.system.messageTimes.clear();
        player.yürüt11();
        const NoteTimes t = noteTimes(f.system);
        ASSERT_EQ(t.offs.size(), 12u);
        for (int k = 0; k < 12; ++k)
            EXPECT_NEAR(t.offs[static_cast<std::size_t>(k)], c.end(k), 1e-6) << "note " << k;
    }
}

// The same on the real clock, where a busy machine may wake the sleeper late but never
// early: a passage at 200, whose tick is 9.375 ms, takes no less than its notes add up to
// (not 4 % less), and nowhere near twice that.
TEST(MidiPlayback, APassageTakesItsTimeOnTheClock) {
    PlayerFixture f;
    ClockSleeper clockSleeper;
    MidiPlayer player{
        MidiPlayerContext{f.score, f.genera, f.plan, f.dialogs, f.system, clockSleeper, f.host, {}}};
    f.addPassage(std::vector<Note>(12, Note{93, 16}), 200);
    player.load();
    f.system.messages.clear();
    f.system.messageTimes.clear();
    player.yürüt11();
    const NoteTimes t = noteTimes(f.system);
    ASSERT_EQ(t.offs.size(), 12u);
    // Twelve eighths of 150 ms.
    EXPECT_GE(t.offs.back(), 1800.0 - 1);
    EXPECT_LT(t.offs.back(), 2 * 1800.0);
}

TEST(MidiPlayback, FirstPassageWithoutATempoWaitsTwentyMsPerTick) {
    PlayerFixture f;
    f.addPassage({{0, 3}}, 0, 0);
    f.load();
    f.player.yürüt11();
    EXPECT_EQ(f.player.MidiTickMs, 20);
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"sleep 60", "B0 7B 00"}));
}

// Differing tempos slide from the entry to the exit tempo over the passage's ticks, tick
// by tick, within an entry as between entries: from 15.625 ms a tick at 120 to 31.25 at 60
// over 128 ticks, tick T lasting 15.625 + 15.625 × T / 127 ms.
TEST(MidiPlayback, DifferingTemposSlideTickByTick) {
    PlayerFixture f;
    f.addPassage({{0, 32}, {93, 32}, {0, 32}, {93, 32}}, 120, 60);
    f.load();
    f.player.yürüt11();
    std::vector<double> waits;
    for (const std::string& c : f.system.calls)
        if (c.starts_with("sleep ")) waits.push_back(std::stod(c.substr(6)));
    ASSERT_EQ(waits.size(), 4u);
    double total = 0;
    for (int k = 0; k < 4; ++k) {
        double expected = 0;
        for (int t = 32 * k; t < 32 * (k + 1); ++t) expected += 15.625 + 15.625 * t / 127;
        EXPECT_NEAR(waits[static_cast<std::size_t>(k)], expected, 1e-3) << "entry " << k;
        total += waits[static_cast<std::size_t>(k)];
    }
    // Three seconds, as the rendered sound lasts: the mean of the two tick lengths, 128 times.
    EXPECT_NEAR(total, 3000, 1e-2);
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
    // The second note is finished, its events seen, and nothing more but the end of the play.
    EXPECT_EQ(std::count(f.system.calls.begin(), f.system.calls.end(), "90 45 7F"), 2);
    ASSERT_GE(f.system.calls.size(), 2u);
    EXPECT_EQ(f.system.calls[f.system.calls.size() - 2], "90 45 00");
    EXPECT_EQ(f.system.calls.back(), "B0 7B 00");
    EXPECT_EQ(f.player.MidiStopRequested, 0);

    // A stop pressed while nothing plays ends the next playback after its first entry.
    f.sleeper.onSleep = {};
    f.player.durdur_Click();
    f.system.calls.clear();
    f.player.yürüt11();
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"90 45 7F", "sleep 62.5", "90 45 00", "B0 7B 00"}));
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
    EXPECT_EQ(f.system.calls,
              (std::vector<std::string>{"close", "open 1", "open 0", "B0 00 00", "C0 00 00"}));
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

// A device opened again, by choosing its row once more (the way back after it was lost) or
// another one, starts on its first program: it is given the instrument the list shows.
TEST(MidiPlayerWindow, EveryOpeningOfADeviceGetsTheChosenInstrument) {
    PlayerFixture f;
    f.load();
    f.player.lst_sound_list_Click(3);  // flüt
    struct Step {
        const char* what;
        int row;
        bool opens;
        std::vector<std::string> calls;
    };
    const std::vector<Step> steps = {
        {"the same row again", 0, true, {"close", "open 0", "B0 00 00", "C0 49 00"}},
        {"another device", 1, true, {"close", "open 1", "B0 00 00", "C0 49 00"}},
        // A device that does not open: the first one instead, with the instrument.
        {"a device that fails", 1, false, {"close", "open 1", "open 0", "B0 00 00", "C0 49 00"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        f.system.devices[1].openResult = s.opens ? kMidiOk : kMidiAllocated;
        f.system.calls.clear();
        f.player.List1_Click(s.row);
        EXPECT_EQ(f.system.calls, s.calls);
        EXPECT_EQ(f.system.messages.back(), PackShortMsg(0xC0, 73, 0));
    }
    // A new opening of the window starts again from the piano, sent once.
    f.system.calls.clear();
    f.player.start();
    EXPECT_EQ(std::count(f.system.calls.begin(), f.system.calls.end(), "C0 00 00"), 1);
    EXPECT_EQ(std::count(f.system.calls.begin(), f.system.calls.end(), "C0 49 00"), 0);
    EXPECT_EQ(f.system.messages.back(), PackShortMsg(0xC0, 0, 0));
}

// The window closes while a note sounds: its close is seen between two entries, after
// the note has ended; the playback stops there without a word.
TEST(MidiPlayerWindow, UnloadStopsAndCloses) {
    PlayerFixture f;
    f.addPassage({{93, 4}, {92, 4}});
    f.load();
    f.onEvents = [&] { f.player.Form_Unload(); };
    f.player.yürüt11();
    EXPECT_EQ(f.system.calls, (std::vector<std::string>{"90 45 7F", "sleep 62.5", "90 45 00", "close"}));
    EXPECT_FALSE(f.system.isOpen());
    EXPECT_TRUE(f.dialogs.shown.empty());
    EXPECT_EQ(f.player.MidiStopRequested, 0);
}

TEST(XTimer, MeasuresMilliseconds) {
    EXPECT_EQ(LargeIntToDouble(-1, 0), 4294967295.0);
    EXPECT_EQ(LargeIntToDouble(5, 1), 4294967301.0);
    // Each figure is measured inside a span of the steady clock, so it lies within that
    // span however busy the machine is: at least the 20 ms slept, at most the span.
    using Clock = std::chrono::steady_clock;
    const auto msOf = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    xTimer t;
    const auto sleepMeasured = [&](double& span) {
        const Clock::time_point before = Clock::now();
        t.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        t.Halt();
        span = msOf(Clock::now() - before);
        return t.RunTime();
    };
    double span = 0;
    const double uncalibrated = sleepMeasured(span);
    EXPECT_GE(uncalibrated, 20.0);
    EXPECT_LE(uncalibrated, span);
    // The calibration takes off the cost of two readings of the clock, which it measures
    // by reading it twice: the calibration alone measures nothing, and what it takes off
    // is no more than the calibration took.
    const Clock::time_point calibrating = Clock::now();
    t.Calibrieren();
    const double calibration = msOf(Clock::now() - calibrating);
    EXPECT_NEAR(t.RunTime(), 0, 1e-6);
    const double calibrated = sleepMeasured(span);
    EXPECT_GE(calibrated, 20.0 - calibration);
    EXPECT_LE(calibrated, span);
}

}  // namespace
}  // namespace zelmor::testing
