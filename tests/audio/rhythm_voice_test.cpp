#include "audio/rhythm_voice.h"

#include <gtest/gtest.h>

#include <map>

#include "sound_fixture.h"

namespace zelmor {
namespace {

UsulRecord usulOf(std::initializer_list<std::array<int, 3>> beats) {
    UsulRecord u;
    std::size_t i = 0;
    for (const auto& b : beats) {
        u.Beats[i].Length1 = static_cast<std::uint8_t>(b[0]);
        u.Beats[i].Length2 = static_cast<std::uint8_t>(b[1]);
        u.Beats[i].StrokeVariant = static_cast<std::uint8_t>(b[2]);
        ++i;
    }
    return u;
}

// Strokes that are constant: kind k, variant v, set s holds 1000·k + 100·v + s.
struct ConstantStrokes : StrokeSource {
    std::size_t length = 20000;
    std::map<int, Stroke> made;
    std::vector<std::array<int, 3>> asked;
    const Stroke& stroke(int kind, int variant, int set) override {
        asked.push_back({kind, variant, set});
        Stroke& s = made[(kind * 10 + variant) * 10 + set];
        s.assign(length + 1, static_cast<std::int16_t>(1000 * kind + 100 * variant + set));
        s[0] = 0;
        return s;
    }
};

TEST(RhythmEvents, BeatsRepeatUntilThePassageIsCovered) {
    // 8, 8, 16 (in 2 ticks) on 96 ticks: events at ticks 0, 16, 32, then 64, 80.
    const UsulRecord u = usulOf({{8, 0, 1}, {8, 0, 2}, {16, 0, 3}});
    EXPECT_EQ(LastUsedUsulSlot(u), 3);
    const auto events = buildRhythmEvents(u, 96);
    ASSERT_EQ(events.size(), 5u);
    const int variants[] = {1, 2, 3, 1, 2};
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].StrokeVariant, variants[i]) << i;
    EXPECT_EQ(buildRhythmEvents(u, 97).size(), 6u);
    // Empty beats inside are skipped; a beat of only a second length counts that.
    const UsulRecord gaps = usulOf({{0, 0, 0}, {0, 8, 1}, {0, 0, 0}, {4, 0, 2}});
    EXPECT_EQ(LastUsedUsulSlot(gaps), 4);
    EXPECT_EQ(buildRhythmEvents(gaps, 24).size(), 2u);
}

TEST(RhythmEvents, AnUsulWithoutStrokesIsSilence) {
    EXPECT_EQ(LastUsedUsulSlot(UsulRecord{}), 0);
    EXPECT_TRUE(buildRhythmEvents(UsulRecord{}, 1000).empty());
    // A passage longer than a 16-bit counter holds ends as well.
    const UsulRecord u = usulOf({{255, 0, 1}});
    EXPECT_EQ(buildRhythmEvents(u, 70000).size(), 138u);
}

TEST(RhythmMix, StrokesAreCutAfterTheirLengthAndKind2EntersAtAQuarter) {
    ConstantStrokes strokes;
    TimeGrid g{689.0625f, 0.0f};
    // Length 16: a stroke sounds 16 × 689.0625 = 11025 samples of its 32-tick beat.
    MixSamples mix(30001, 0);
    MixRhythmVoice(mix, {usulOf({{16, 0, 1}}).Beats[0]}, 1, g, strokes);
    EXPECT_EQ(mix[1], halfMix(0, 1101));
    EXPECT_EQ(mix[11025], halfMix(0, 1101));
    EXPECT_EQ(mix[11026], 0);
    // A kind-2 stroke alone: a quarter of its value.
    MixSamples quiet(101, 0);
    MixRhythmVoice(quiet, {usulOf({{0, 8, 2}}).Beats[0]}, 3, g, strokes);
    EXPECT_EQ(quiet[1], static_cast<std::int16_t>(std::nearbyint(2203 / 4.0)));
    // Variant 0 plays what the tables give for it; the set follows the rhythm code.
    strokes.asked.clear();
    MixSamples any(101, 0);
    MixRhythmVoice(any, {usulOf({{4, 4, 0}}).Beats[0]}, 2, g, strokes);
    ASSERT_EQ(strokes.asked.size(), 2u);
    EXPECT_EQ(strokes.asked[0], (std::array<int, 3>{1, 0, 2}));
    EXPECT_EQ(strokes.asked[1], (std::array<int, 3>{2, 0, 2}));
    EXPECT_EQ(any[1], saturate((2002 / 2.0 + halfMix(0, 1002)) / 2.0)) << "both strokes from the same place";
}

TEST(RhythmMix, EventsFollowTheTimeGrid) {
    ConstantStrokes strokes;
    strokes.length = 5;
    TimeGrid g{100.0f, 0.0f};
    MixSamples mix(4000, 0);
    // Beats of 8, 8, 16 (twice that in ticks): strokes at ticks 0, 16, 32 → samples 1, 1601, 3201.
    MixRhythmVoice(mix, buildRhythmEvents(usulOf({{8, 0, 1}, {8, 0, 2}, {16, 0, 3}}), 64), 1, g, strokes);
    EXPECT_EQ(mix[1], halfMix(0, 1101));
    EXPECT_EQ(mix[6], 0);
    EXPECT_EQ(mix[1601], halfMix(0, 1201));
    EXPECT_EQ(mix[3201], halfMix(0, 1301));
    EXPECT_EQ(mix[3200], 0);
}

class RhythmFileTest : public ::testing::Test, public test::SoundFixture {};

TEST_F(RhythmFileTest, StrokesAreCutFromTheirPlaceInRitim) {
    // Each sample of the fixture holds its own sample number modulo 30,000.
    std::vector<std::int16_t> s(kRhythmRecordingBytes / 2);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(i % 30000);
    test::writeSamples(path("RITIM.pcm"), s);
    RhythmFileStrokes strokes(tables, path("RITIM.pcm"));
    struct Case {
        int kind, variant, set;
        std::size_t firstSample, length;
    };
    const Case cases[] = {{1, 1, 1, 0, 18433},
                          {1, 0, 1, 36866, 18433},
                          {2, 2, 1, 64516, 9217},
                          {1, 3, 2, 184292, 50671},
                          {2, 3, 3, 525221, 13825}};
    for (const Case& c : cases) {
        const Stroke& st = strokes.stroke(c.kind, c.variant, c.set);
        ASSERT_EQ(st.size(), c.length + 1);
        EXPECT_EQ(st[1], static_cast<std::int16_t>(c.firstSample % 30000));
        EXPECT_EQ(st[c.length], static_cast<std::int16_t>((c.firstSample + c.length - 1) % 30000));
    }
}

TEST_F(RhythmFileTest, MissingFilesAreReportedOncePerRun) {
    MixSamples mix(101, 0);
    bool shown = false;
    TimeGrid g{100.0f, 0.0f};
    LoadUsulRhythm(mix, folder(), "TEFOO", 1, 96, g, tables, dialogs, shown);
    LoadUsulRhythm(mix, folder(), "TEFOO", 1, 96, g, tables, dialogs, shown);
    test::writeSamples(path("RITIM.pcm"), std::vector<std::int16_t>(100, 1));
    LoadUsulRhythm(mix, folder(), "TEFOO", 1, 96, g, tables, dialogs, shown);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "RITIM.pcm dosyası bulunamadı");
    for (std::int16_t v : mix) EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace zelmor
