// Where the synthesizer's messages land among the frames it renders, for a device that
// takes its samples evenly and for one that holds them back for a while (a sound
// server's stream starting): a note keeps its length either way.

#include "platform/synth_schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmor {
namespace {

using std::chrono::milliseconds;
constexpr int kRate = 1000;  // a frame a millisecond, so frames read as times
constexpr int kBlock = 10;

// Renders a block at a time as the device takes them, recording at which frame each
// message was applied.
struct Rendering {
    explicit Rendering(int latencyMs = 200) : schedule(kRate, milliseconds(latencyMs)) {
        schedule.restart(start);
    }
    SynthSchedule schedule;
    SynthSchedule::Clock::time_point start = SynthSchedule::Clock::time_point{} + std::chrono::hours(1);
    std::int64_t rendered = 0;
    std::vector<std::pair<std::uint32_t, std::int64_t>> applied;

    SynthSchedule::Clock::time_point at(int ms) const { return start + milliseconds(ms); }
    // At `ms` the device has played `played` frames and holds 100 more: the rendering goes
    // as far as both it and the schedule let it.
    void renderAt(int ms, std::int64_t played) {
        while (rendered + kBlock <= played + 100 &&
               schedule.waitBefore(rendered + kBlock, at(ms)).count() == 0) {
            schedule.takeDue(rendered, rendered + kBlock, at(ms),
                             [&](std::uint32_t m) { applied.emplace_back(m, rendered); });
            rendered += kBlock;
        }
    }
    std::int64_t frameOf(std::uint32_t message) const {
        for (const auto& [m, f] : applied)
            if (m == message) return f;
        return -1;
    }
};

constexpr std::uint32_t kOn = 0x7F4590, kOff = 0x004590, kOn2 = 0x7F4790, kOff2 = 0x004790;

// A device that takes its samples evenly: each message a fixed latency after it came, so
// notes and rests keep their lengths to the block; with a latency longer than what the
// device holds and with a shorter one.
TEST(SynthSchedule, MessagesKeepTheirSpacingOnAnEvenDevice) {
    for (const int latency : {200, 20}) {
        SCOPED_TRACE(latency);
        Rendering r(latency);
        const std::vector<std::pair<std::uint32_t, int>> sent = {
            {kOn, 500}, {kOff, 1000}, {kOn2, 1300}, {kOff2, 1420}};
        int t = 0;
        for (const auto& [message, ms] : sent) {
            for (; t < ms; t += 5) r.renderAt(t, t);
            r.schedule.post(message, r.at(ms));
        }
        for (; t < 3000; t += 5) r.renderAt(t, t);
        ASSERT_EQ(r.applied.size(), 4u);
        for (const auto& [message, ms] : sent) {
            SCOPED_TRACE(message);
            EXPECT_NEAR(r.frameOf(message), ms + latency, kBlock);
        }
        // The rendering never ran further ahead of the clock than the latency.
        EXPECT_LE(r.rendered, 3000 + latency);
    }
}

// The device takes nothing for a while after it opens, then plays on from where it
// stopped: a note played while it held back, or across its return, comes out whole and
// late; once nothing sounds or waits, a note is heard at the latency again.
TEST(SynthSchedule, ANoteWhileTheDeviceHeldBackKeepsItsLength) {
    struct Case {
        const char* name;
        int heldUntilMs;  // the device played nothing from 100 ms on until then
        int onMs, offMs;
    };
    for (const Case& c : std::vector<Case>{{"note inside the hold", 1580, 1500, 2000},
                                           {"note from before the hold", 1600, 50, 700},
                                           {"whole note inside a long hold", 3000, 1000, 1500},
                                           {"no hold", 100, 1500, 2000}}) {
        SCOPED_TRACE(c.name);
        Rendering r;
        bool on = false, off = false;
        for (int t = 0; t < 6000; t += 5) {
            if (!on && t >= c.onMs) {
                r.schedule.post(kOn, r.at(c.onMs));
                on = true;
            }
            if (!off && t >= c.offMs) {
                r.schedule.post(kOff, r.at(c.offMs));
                off = true;
            }
            const int played = t < 100 ? t : std::max(100, t - (c.heldUntilMs - 100));
            r.renderAt(t, played);
        }
        ASSERT_GE(r.frameOf(kOn), 0);
        ASSERT_GE(r.frameOf(kOff), 0);
        EXPECT_NEAR(r.frameOf(kOff) - r.frameOf(kOn), c.offMs - c.onMs, kBlock);
        const std::int64_t before = r.rendered;
        r.schedule.post(kOn2, r.at(6000));
        for (int t = 6000; t < 6400; t += 5) r.renderAt(t, before - 100 + (t - 6000));
        // Heard at the latency (100 ms of it the device holds, 100 ms still to render), and
        // after a hold at most the device's 100 ms later: not late by the hold.
        EXPECT_GE(r.frameOf(kOn2) - before, 100 - kBlock);
        EXPECT_LE(r.frameOf(kOn2) - before, 200 + kBlock);
    }
}

// The notes of a phrase on keys of their own: `on` and `off` of note `i`.
std::uint32_t noteOn(int i) { return 0x7F0090u | static_cast<std::uint32_t>(60 + i) << 8; }
std::uint32_t noteOff(int i) { return 0x000090u | static_cast<std::uint32_t>(60 + i) << 8; }

// Sends notes (their start and end in ms) to a device that plays 100 ms, then takes
// nothing until `heldUntilMs`, then plays on; renders until `endMs`.
void playPhrase(Rendering& r, const std::vector<std::pair<int, int>>& notes, int heldUntilMs, int endMs) {
    std::vector<std::pair<int, std::uint32_t>> sent;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        sent.emplace_back(notes[i].first, noteOn(static_cast<int>(i)));
        sent.emplace_back(notes[i].second, noteOff(static_cast<int>(i)));
    }
    std::stable_sort(sent.begin(), sent.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t next = 0;
    for (int t = 0; t < endMs; t += 5) {
        for (; next < sent.size() && sent[next].first <= t; ++next)
            r.schedule.post(sent[next].second, r.at(sent[next].first));
        const int played = t < 100 ? t : std::max(100, t - (heldUntilMs - 100));
        r.renderAt(t, played);
    }
}

// A phrase begun before the device took anything (the player's first notes right after
// the device opened): it starts as soon as the device plays, and its notes and rests keep
// their lengths however long the device held back; held back for less than a rest too.
TEST(SynthSchedule, APhraseSentWhileTheDeviceHeldBackKeepsItsNotesAndRests) {
    const std::vector<std::pair<int, int>> notes = {{300, 800}, {1500, 2000}, {2700, 3200}};
    for (const int heldUntil : {700, 1000, 1300, 1600, 2500}) {
        SCOPED_TRACE(heldUntil);
        Rendering r;
        playPhrase(r, notes, heldUntil, 6000);
        // The device held 100 frames and the rendering was 100 ahead of it when it stopped.
        EXPECT_LE(r.frameOf(noteOn(0)), std::max<std::int64_t>(200, notes[0].first + 200) + kBlock);
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const int n = static_cast<int>(i);
            ASSERT_GE(r.frameOf(noteOn(n)), 0);
            EXPECT_NEAR(r.frameOf(noteOff(n)) - r.frameOf(noteOn(n)), 500, kBlock);
            if (i > 0) {
                EXPECT_NEAR(r.frameOf(noteOn(n)) - r.frameOf(noteOff(n - 1)), 700, kBlock);
            }
        }
    }
}

// After the device held back, a rest inside the phrase keeps its length; a pause of more
// than a second takes up the delay, keeping at least a second, and the note after it is
// heard at the latency again.
TEST(SynthSchedule, APauseAfterTheDeviceHeldBackTakesUpTheDelay) {
    struct Case {
        int nextOnMs;
        int pauseHeardMs;  // 0: at least a second, the delay taken up
        int delayMs;       // how much later the next note is heard than without the hold
    };
    // The first note, sent at 300 ms, is heard when the device plays again: 900 ms late.
    for (const Case& c : std::vector<Case>{{1700, 900, 900}, {2200, 1000, 500}, {2800, 0, 0}, {4000, 0, 0}}) {
        SCOPED_TRACE(c.nextOnMs);
        Rendering r;
        playPhrase(r, {{300, 800}, {c.nextOnMs, c.nextOnMs + 500}}, 1300, 6000);
        // Without the hold a message sent at t is heard at t + 200; the device played frame
        // f at f + 1200 after it.
        const auto delay = [&](std::uint32_t message, int sentMs) {
            return r.frameOf(message) + 1200 - (sentMs + 200);
        };
        EXPECT_NEAR(delay(noteOn(0), 300), 900, kBlock);
        EXPECT_NEAR(r.frameOf(noteOff(0)) - r.frameOf(noteOn(0)), 500, kBlock);
        EXPECT_NEAR(r.frameOf(noteOff(1)) - r.frameOf(noteOn(1)), 500, kBlock);
        const std::int64_t pause = r.frameOf(noteOn(1)) - r.frameOf(noteOff(0));
        if (c.pauseHeardMs > 0) {
            EXPECT_NEAR(pause, c.pauseHeardMs, kBlock);
            EXPECT_NEAR(delay(noteOn(1), c.nextOnMs), c.delayMs, kBlock);
        } else {
            EXPECT_GE(pause, 1000 - kBlock);
            // Left behind by no more than the ordinary unevenness of a device.
            EXPECT_LE(delay(noteOn(1), c.nextOnMs), 150 + kBlock);
        }
    }
}

// A stream that rested after its play (the synthesizer writes nothing while nothing
// sounds) starts again with the next note. After "all notes off", which ends a play, that
// note is heard at the latency from where the rendering stands; after a key up alone, the
// rest that follows it is kept up to a second, as inside a phrase.
TEST(SynthSchedule, AfterAllNotesOffTheNextPlayIsHeardAtTheLatency) {
    for (const bool allNotesOff : {true, false}) {
        SCOPED_TRACE(allNotesOff ? "all notes off" : "a key up alone");
        Rendering r;
        r.schedule.post(kOn, r.at(100));
        r.schedule.post(kOff, r.at(400));
        if (allNotesOff) r.schedule.post(0x007BB0, r.at(400));
        for (int t = 0; t <= 800; t += 5) r.renderAt(t, t);
        EXPECT_EQ(r.schedule.playOver(), allNotesOff);
        // The stream rests until a note comes ten seconds later; then it plays from empty.
        const std::int64_t resumed = r.rendered;
        r.schedule.post(kOn2, r.at(10000));
        for (int t = 10000; t <= 11000; t += 5) r.renderAt(t, resumed + (t - 10000));
        ASSERT_GE(r.frameOf(kOn2), 0);
        if (allNotesOff) {
            EXPECT_LE(r.frameOf(kOn2) - resumed, 200 + kBlock);
        } else {
            EXPECT_NEAR(r.frameOf(kOn2) - r.frameOf(kOff), 1000, kBlock);
        }
        EXPECT_FALSE(r.schedule.playOver()) << "a note started since";
    }
}

// After an outage the device's sink skips what would be heard late, so the frames rendered
// to catch up are heard by no one: meanwhile the schedule keeps every message at the frame
// the clock gives it, and does not move up to the clock over a rest as it does after a slow
// start, which would put the notes to come into the frames skipped.
TEST(SynthSchedule, WhileTheDeviceSkipsToTheClockMessagesKeepTheirFrames) {
    for (const bool deviceInTime : {true, false}) {
        SCOPED_TRACE(deviceInTime ? "a device slow to start" : "a device skipping after an outage");
        Rendering r;
        r.schedule.post(kOn, r.at(50));
        r.schedule.post(kOff, r.at(150));
        // The device held everything back until 2000 ms; the rendering then catches up with
        // the keys up and a rest of nearly two seconds behind it.
        for (int t = 0; t < 2000; t += 5) r.renderAt(t, std::min(t, 100));
        r.schedule.post(kOn2, r.at(2000));
        while (r.rendered < 2300) {
            r.schedule.takeDue(
                r.rendered, r.rendered + kBlock, r.at(2000),
                [&](std::uint32_t m) { r.applied.emplace_back(m, r.rendered); }, deviceInTime);
            r.rendered += kBlock;
        }
        // Sent at 2000 ms: on the clock at frame 2200 (the latency after it), or moved up
        // to the rendering by all of the rest but a second.
        if (deviceInTime) {
            EXPECT_LT(r.frameOf(kOn2), 2200 - 500);
        } else {
            EXPECT_NEAR(r.frameOf(kOn2), 2200, kBlock);
        }
    }
}

}  // namespace
}  // namespace zelmor
