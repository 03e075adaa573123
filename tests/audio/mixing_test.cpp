#include "audio/mixing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelmor {
namespace {

TEST(WavHeader, FieldsAtTheirOffsets) {
    const auto h = BuildWavHeader(441000);
    const std::uint8_t expected[44] = {'R', 'I', 'F',  'F',  0x74, 0x75, 0x0D, 0x00, 'W',  'A',  'V',
                                       'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,    0,
                                       1,   0,   0x44, 0xAC, 0,    0,    0x88, 0x58, 1,    0,    2,
                                       0,   16,  0,    'd',  'a',  't',  'a',  0x50, 0x75, 0x0D, 0x00};
    for (int i = 0; i < 44; ++i) EXPECT_EQ(h[static_cast<std::size_t>(i)], expected[i]) << "byte " << i;
    const auto empty = BuildWavHeader(0);
    EXPECT_EQ(empty[4], 36);
    EXPECT_EQ(empty[40], 0);
}

TEST(TimeModel, SamplesPerTickFromTempoAndUnit) {
    EXPECT_FLOAT_EQ(samplesPerTick(80, 4), 1033.59375f);
    EXPECT_FLOAT_EQ(samplesPerTick(60, 4), 1378.125f);
    EXPECT_FLOAT_EQ(samplesPerTick(120, 4), 689.0625f);
    EXPECT_FLOAT_EQ(samplesPerTick(60, 8), 2756.25f);
    EXPECT_EQ(samplesPerTick(0, 4), 0.0f);
}

TEST(TimeModel, TempoSlidePositions) {
    // 60 to 120 over 128 ticks: the ticks shrink from 1378.125 to 689.0625 samples and the
    // passage lasts exactly three seconds.
    TimeGrid g;
    g.SamplesPerTick = 1378.125f;
    g.SamplesPerTickStep = static_cast<float>((689.0625 - 1378.125) / 127.0);
    EXPECT_EQ(g.position(0), 1);
    EXPECT_EQ(g.position(1), 1379);
    for (std::int64_t tick : {2, 64, 127, 128}) {
        const double expected =
            std::nearbyint(1378.125 * tick) +
            std::nearbyint(tick * (tick - 1) / 2.0 * static_cast<double>(g.SamplesPerTickStep)) + 1;
        EXPECT_EQ(g.position(tick), static_cast<std::int64_t>(expected)) << tick;
    }
    // Each tick is shorter than the one before, from the entry tempo's length to the exit's.
    EXPECT_EQ(g.position(1) - g.position(0), 1378);
    EXPECT_NEAR(static_cast<double>(g.position(128) - g.position(127)), 689.0625, 1.0);
    EXPECT_NEAR(static_cast<double>(g.position(128) - 1), 132300.0, 1.0);
    // Equal tempi: a step of 0, positions R(S × T) + 1.
    TimeGrid flat{1033.59375f, 0.0f};
    EXPECT_EQ(flat.position(1), 1035);  // 1033.59375 rounds to 1034
    EXPECT_EQ(flat.position(2), 2068);  // 2067.1875
    EXPECT_EQ(flat.position(128), 132301);
}

TEST(Mixing, HalfMixRoundsHalvesToEven) {
    EXPECT_EQ(halfMix(3, 4), 4);    // 3.5
    EXPECT_EQ(halfMix(1, 4), 2);    // 2.5
    EXPECT_EQ(halfMix(1, 0), 0);    // 0.5
    EXPECT_EQ(halfMix(-1, 0), 0);   // -0.5
    EXPECT_EQ(halfMix(-3, 0), -2);  // -1.5
    EXPECT_EQ(halfMix(32767, 32767), 32767);
    EXPECT_EQ(halfMix(-32768, -32768), -32768);
    EXPECT_EQ(saturate(40000.4), 32767);
    EXPECT_EQ(saturate(-40000.0), -32768);
}

TEST(Mixing, KanunQuarterSoundsTwoQuartersWithA1102SampleRelease) {
    std::vector<std::int16_t> note(60001, 1000);
    MixSamples mix(50001, 0);
    mixPlainNote(mix, note.data(), 60000, 1, 32, 689.0625f, mixingOf("KANUN"));
    // Sustain 1..42998 at half the note once it has come in, then the release falls to
    // 1/32000 by 44100.
    EXPECT_EQ(mix[kNoteRamp + 1], 500);
    EXPECT_EQ(mix[42998], 500);
    EXPECT_EQ(mix[42999], 500);  // first release sample: q = 1
    EXPECT_LT(mix[43500], 500);
    EXPECT_GT(mix[43500], 0);
    EXPECT_EQ(mix[44100], 0);
    EXPECT_EQ(mix[44101], 0);
    const double g = std::pow(32000.0, 1.0 / 1102);
    EXPECT_EQ(mix[43000], static_cast<std::int16_t>(std::nearbyint(1000 / g / 2)));
}

// Where a note comes in, what sounded before falls from its whole level to half as the
// note rises from nothing to half, over kNoteRamp samples; no sample steps from one
// level to the other.
TEST(Mixing, ANoteComesInOverWhatSoundsWithoutAStep) {
    struct Case {
        const char* name;
        const char* code;
        std::int16_t before;  // what the buffer holds where the note comes in
    };
    const Case cases[] = {
        {"a plucked note after silence", "KANUN", 0},
        {"a plucked note over the last one", "UDOOO", 800},
        {"a bowed note read from the middle of its recording", "KEMAN", -600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int16_t> note(40001, 1000);
        MixSamples mix(3001, c.before);
        mixPlainNote(mix, note.data(), 40000, 101, 2, 1000.0f, mixingOf(c.code));
        EXPECT_EQ(mix[100], c.before);
        for (std::int64_t k = 101; k <= 101 + kNoteRamp; ++k) {
            const double w = std::min(1.0, static_cast<double>(k - 100) / (kNoteRamp + 1));
            EXPECT_EQ(mix[k],
                      static_cast<std::int16_t>(std::nearbyint(c.before * (1 - w / 2) + 1000 * w / 2)))
                << "sample " << k;
            EXPECT_LE(std::abs(mix[k] - mix[k - 1]), 10) << "sample " << k;
        }
        EXPECT_EQ(mix[101 + kNoteRamp], halfMix(c.before, 1000));
    }
}

TEST(Mixing, BowedVoicesSkipTheirAttackAndStopAtTheirEnd) {
    std::vector<std::int16_t> note(40001);
    for (int i = 1; i <= 40000; ++i) note[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2000);
    MixSamples mix(1000, 0);
    mixPlainNote(mix, note.data(), 40000, 10, 32, 1033.59375f, mixingOf("KEMAN"));
    EXPECT_EQ(mix[9], 0);
    // From sample 30,000, coming in.
    EXPECT_EQ(mix[10 + kNoteRamp], halfMix(0, (30000 + kNoteRamp) % 2000));
    EXPECT_EQ(mix[11 + kNoteRamp], halfMix(0, (30001 + kNoteRamp) % 2000));
    // A note that runs out of samples falls silent where they end and leaves the rest as
    // it was.
    MixSamples more(20001, 0);
    mixPlainNote(more, note.data(), 40000, 1, 128, 1033.59375f, mixingOf("KEMAN"));
    EXPECT_EQ(more[9000], halfMix(0, 38999 % 2000));
    EXPECT_LT(std::abs(more[10001]), 20);  // its last sample, src 40,000
    EXPECT_EQ(more[10002], 0);             // src passed 40,000
    for (std::int64_t k = 10001 - kNoteRamp; k <= 10002; ++k)
        EXPECT_LE(std::abs(more[k] - more[k - 1]), 20) << "sample " << k;
}

// The end of the passage cuts a note that still sounds: it falls silent over the last
// kNoteRamp samples.
TEST(Mixing, TheEndOfThePassageCutsANoteWithoutAStep) {
    std::vector<std::int16_t> note(60001, 1000);
    MixSamples mix(2001, 0);
    mixPlainNote(mix, note.data(), 60000, 1, 32, 689.0625f, mixingOf("KANUN"));
    EXPECT_EQ(mix[2000 - kNoteRamp], 500);
    EXPECT_LT(mix[2000], 10);
    for (std::int64_t k = 2001 - kNoteRamp; k <= 2000; ++k)
        EXPECT_LE(std::abs(mix[k] - mix[k - 1]), 10) << "sample " << k;
}

TEST(Mixing, TremoloStrokesEveryEightTicks) {
    std::vector<std::int16_t> note(20001);
    for (int i = 1; i <= 20000; ++i) note[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
    TimeGrid g{100.0f, 0.0f};
    MixSamples mix(3001, 0);
    // 12 ticks: strokes at ticks 0 and 8, each up to 12 × 100 × 1.3 = 1560 samples, each
    // coming in and falling silent over kNoteRamp samples.
    mixTremoloNote(wholeWindow(mix), note.data(), 20000, g, 0, 12, mixingOf("KANUN"));
    const auto rise = [](std::int64_t j) { return static_cast<double>(j) / (kNoteRamp + 1); };
    EXPECT_EQ(mix[1], static_cast<std::int16_t>(std::nearbyint(1 * rise(1) / 2)));
    EXPECT_EQ(mix[800], halfMix(0, 800));
    // The second stroke starts at tick 8 (sample 801) from sample 1500 of the note.
    EXPECT_EQ(mix[801], static_cast<std::int16_t>(
                            std::nearbyint(halfMix(0, 801) * (1 - rise(1) / 2) + 1500 * rise(1) / 2)));
    EXPECT_EQ(mix[801 + kNoteRamp], halfMix(halfMix(0, 801 + kNoteRamp), 1500 + kNoteRamp));
    // The first stroke ends at sample 1561 (source 1561), falling silent towards it.
    EXPECT_EQ(mix[1561 - kNoteRamp], halfMix(halfMix(0, 1561 - kNoteRamp), 1500 + 760 - kNoteRamp));
    EXPECT_EQ(mix[1561], halfMix(static_cast<std::int16_t>(std::nearbyint(1561 * rise(1) / 2)), 1500 + 760));
    EXPECT_EQ(mix[1562], halfMix(0, 1500 + 761));
    EXPECT_EQ(mix[801 + 1560], static_cast<std::int16_t>(std::nearbyint((1500 + 1560) * rise(1) / 2)));
    EXPECT_EQ(mix[801 + 1561], 0);
}

// The mix of whole 1-based voices.
MixSamples weightedMixOf(const std::vector<const MixSamples*>& voices, const std::vector<int>& volumes) {
    MixSamples m(voices[0]->size(), 0);
    std::vector<const std::int16_t*> from;
    for (const MixSamples* v : voices) from.push_back(v->data() + 1);
    weightedMix(from, volumes, m.size() - 1, m.data() + 1);
    return m;
}

TEST(Mixing, WeightsOfTheVoices) {
    MixSamples a(4, 0), b(4, 0);
    a = {0, 1000, -1000, 3};
    b = {0, 2000, 2000, 2};
    const auto m = weightedMixOf({&a, &b}, {25, 75});
    EXPECT_EQ(m[1], 1750);
    EXPECT_EQ(m[2], 1250);
    EXPECT_EQ(m[3], 2);  // 0.75 + 1.5 = 2.25
    // One voice is copied whatever its volume, even 0.
    EXPECT_EQ(weightedMixOf({&a}, {0}), a);
    // Volumes that add up to 0 share alike.
    const auto even = weightedMixOf({&a, &b}, {0, 0});
    EXPECT_EQ(even[1], 1500);
}

TEST(Mixing, RhythmCrossfade) {
    struct Case {
        int volume;
        std::int16_t expected;
    };
    const Case cases[] = {{0, 1000}, {100, -2000}, {50, -500}, {150, -2000}};
    for (const Case& c : cases) {
        MixSamples melody = {0, 1000};
        const MixSamples rhythm = {0, -2000};
        crossfadeRhythm(melody.data() + 1, rhythm.data() + 1, 1, c.volume);
        EXPECT_EQ(melody[1], c.expected) << c.volume;
    }
}

TEST(Mixing, InstrumentTable) {
    EXPECT_EQ(mixingOf("KMNCE").startOffset, 10000);
    EXPECT_EQ(mixingOf("CELPC").lengthFactor, 2);
    EXPECT_EQ(mixingOf("CELPC").startOffset, 5000);
    EXPECT_TRUE(mixingOf("UDOOO").tremolo);
    EXPECT_FALSE(mixingOf("BAGLM").tremolo);
    EXPECT_EQ(mixingOf("BAGLM").lengthFactor, 2);
    EXPECT_EQ(mixingOf("SINUS").lengthFactor, 1);
}

}  // namespace
}  // namespace zelmor
