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
    SynthSchedule schedule{kRate, milliseconds(200)};
    SynthSchedule::Clock::time_point start = SynthSchedule::Clock::time_point{} + std::chrono::hours(1);
    std::int64_t rendered = 0;
    std::vector<std::pair<std::uint32_t, std::int64_t>> applied;

    Rendering() { schedule.restart(start); }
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
// notes and rests keep their lengths to the block.
TEST(SynthSchedule, MessagesKeepTheirSpacingOnAnEvenDevice) {
    Rendering r;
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
        EXPECT_NEAR(r.frameOf(message), ms + 200, kBlock);
    }
    // The rendering never ran further ahead of the clock than the latency.
    EXPECT_LE(r.rendered, 3000 + 200);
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

}  // namespace
}  // namespace zelmor
