#include "audio/rhythm_voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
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
    MixRhythmVoice(wholeWindow(mix), {usulOf({{16, 0, 1}}).Beats[0]}, 1, g, strokes);
    EXPECT_EQ(mix[1], halfMix(0, 1101));
    EXPECT_EQ(mix[11025 - kStrokeCutRamp], halfMix(0, 1101));
    // The cut fades over its last samples instead of stopping at full level.
    EXPECT_LT(mix[11025 - kStrokeCutRamp / 2], halfMix(0, 1101));
    EXPECT_LE(mix[11025], 5);
    EXPECT_EQ(mix[11026], 0);
    // A stroke that ends before its beat is up is not touched.
    MixSamples whole(40001, 0);
    MixRhythmVoice(wholeWindow(whole), {usulOf({{32, 0, 1}}).Beats[0]}, 1, g, strokes);
    EXPECT_EQ(whole[20000], halfMix(0, 1101));
    // A kind-2 stroke alone: a quarter of its value.
    MixSamples quiet(101, 0);
    MixRhythmVoice(wholeWindow(quiet), {usulOf({{0, 8, 2}}).Beats[0]}, 3, g, strokes);
    EXPECT_EQ(quiet[1], static_cast<std::int16_t>(std::nearbyint(2203 / 4.0)));
    // Variant 0 plays what the tables give for it; the set follows the rhythm code.
    strokes.asked.clear();
    MixSamples any(101, 0);
    MixRhythmVoice(wholeWindow(any), {usulOf({{4, 4, 0}}).Beats[0]}, 2, g, strokes);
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
    MixRhythmVoice(wholeWindow(mix), buildRhythmEvents(usulOf({{8, 0, 1}, {8, 0, 2}, {16, 0, 3}}), 64), 1, g,
                   strokes);
    EXPECT_EQ(mix[1], halfMix(0, 1101));
    EXPECT_EQ(mix[6], 0);
    EXPECT_EQ(mix[1601], halfMix(0, 1201));
    EXPECT_EQ(mix[3201], halfMix(0, 1301));
    EXPECT_EQ(mix[3200], 0);
}

TEST(RhythmMix, ABeatWhoseLengthsDisagreeKeepsItsStrokesInsideThePassage) {
    // A damaged usul record: a beat with both lengths set, the second far longer (1 and
    // 200), on a passage that speeds up from 40 to 240, whose grid turns back beyond its
    // end. The event list and the mixing count the beats alike, and nothing is written
    // outside the stretch being mixed.
    const UsulRecord u = usulOf({{1, 200, 1}, {4, 0, 2}});
    const std::int64_t ticks = 3000;
    TimeGrid g;
    g.SamplesPerTick = samplesPerTick(40, 4);
    const float out = samplesPerTick(240, 4);
    g.SamplesPerTickStep = static_cast<float>((static_cast<double>(out) - g.SamplesPerTick) / (ticks - 1));
    const auto n = static_cast<std::int64_t>(std::nearbyint((out + g.SamplesPerTick) / 2.0 * ticks));
    const auto events = buildRhythmEvents(u, ticks);
    std::int64_t counted = 0;
    for (const UsulBeat& e : events) counted += beatTicks(e);
    EXPECT_GE(counted, ticks);
    EXPECT_LT(counted - beatTicks(events.back()), ticks) << "the last beat starts inside the passage";
    ConstantStrokes strokes;
    constexpr std::int64_t kGuard = 100000;
    constexpr std::int16_t kUntouched = 0x5A5A;
    struct Stretch {
        std::int64_t first, last;
    };
    for (const Stretch& st : {Stretch{1, n}, Stretch{n / 2, n / 2 + 999}, Stretch{n - 10, n}}) {
        std::vector<std::int16_t> guarded(static_cast<std::size_t>(st.last - st.first + 1 + 2 * kGuard),
                                          kUntouched);
        std::fill(guarded.begin() + kGuard, guarded.end() - kGuard, 0);
        const MixWindow w{guarded.data() + kGuard, st.first, st.last, n};
        MixRhythmVoice(w, events, 1, g, strokes);
        for (std::int64_t i = 0; i < kGuard; ++i) {
            ASSERT_EQ(guarded[static_cast<std::size_t>(i)], kUntouched) << st.first << " before " << i;
            ASSERT_EQ(guarded[guarded.size() - 1 - static_cast<std::size_t>(i)], kUntouched) << st.first;
        }
    }
}

class RhythmFileTest : public ::testing::Test, public test::SoundFixture {
  protected:
    // RITIM.pcm whose every sample follows one 441 Hz cosine of amplitude `amplitude`, so
    // every stroke is loud to its last sample; usuller.usl whose record 1 holds `beats`.
    void writeRhythmFiles(std::initializer_list<std::array<int, 3>> beats, int amplitude) {
        std::vector<std::int16_t> s(kRhythmRecordingBytes / 2);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<std::int16_t>(
                std::lround(amplitude * std::cos(2 * M_PI * static_cast<double>(i % 100) / 100)));
        test::writeSamples(path("RITIM.pcm"), s);
        std::vector<std::uint8_t> record(1684, 0);
        std::size_t b = 0;
        for (const auto& beat : beats) {
            for (std::size_t f = 0; f < 3; ++f) record[9 * b + f] = static_cast<std::uint8_t>(beat[f]);
            ++b;
        }
        std::ofstream(path("usuller.usl"), std::ios::binary)
            .write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    // A passage of `ticks` ticks with only the rhythm, heard alone; its samples.
    std::vector<std::int16_t> renderRhythm(const char* code, int ticksPerNote, int notes, int tempoIn,
                                           int tempoOut) {
        for (int i = 0; i < notes; ++i) addNote(10, 93, ticksPerNote);
        PassageRecord& p = passage(1, 1, notes, "SZYOK");
        p.TempoIn = static_cast<std::uint8_t>(tempoIn);
        p.TempoOut = static_cast<std::uint8_t>(tempoOut);
        p.Rhythm.assign(code);
        p.UsulNumber = 1;
        p.RhythmVolume = 100;
        SoundRenderer r(context());
        r.But_SazKaydet_Click("eser");
        return test::wavSamples(path("eser.dat"));
    }
};

TEST_F(RhythmFileTest, TheDamagedUsulAndAcceleratingPassageRenderToTheEnd) {
    writeRhythmFiles({{1, 200, 1}, {4, 0, 2}}, 8000);
    const auto s = renderRhythm("TEFOO", 250, 12, 40, 240);
    // The mending is told, once; the record has no name.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(
        dialogs.shown[0].text,
        "usuller.usl dosyasında bozuk usul kaydı: 1. İkinci süresi birinci süresinden uzun olan vuruşlar "
        "birinci süreleriyle çalınacak; dosya değiştirilmedi.");
    const float in = samplesPerTick(40, 4), out = samplesPerTick(240, 4);
    ASSERT_EQ(static_cast<std::int64_t>(s.size()), std::lround((in + out) / 2.0 * 3000));
    // Every beat's strokes start on the grid, the last of them inside the passage. The
    // table's reader cuts the damaged beat's second length to its first: it lasts 2 ticks.
    TimeGrid g{in, static_cast<float>((static_cast<double>(out) - in) / 2999)};
    std::int64_t T = 0;
    int heard = 0;
    while (T < 3000) {
        const std::int64_t at = g.position(T);
        ASSERT_LE(at, static_cast<std::int64_t>(s.size()));
        EXPECT_NE(s[static_cast<std::size_t>(at - 1)], 0) << "tick " << T;
        ++heard;
        T += heard % 2 ? 2 : 8;
    }
    EXPECT_GE(heard, 14);
}

TEST_F(RhythmFileTest, AStrokeCutByItsBeatFadesWithoutAClick) {
    // Low strokes longer than their beat: each is cut mid-sound. The click is the level
    // step at the cut, measured against the largest step the stroke makes by itself.
    for (const char* code : {"BENDR", "KUDUM"}) {
        plan.PlaybackNoteList.resize(1);
        writeRhythmFiles({{16, 0, 1}}, 20000);
        const auto s = renderRhythm(code, 32, 6, 80, 80);
        ASSERT_EQ(s.size(), 6u * 33075) << code;
        const double spt = samplesPerTick(80, 4);
        const auto cut = static_cast<std::size_t>(std::floor(16 * spt));  // samples the stroke may sound
        auto largestStep = [&](std::size_t from, std::size_t to) {
            int step = 0;
            for (std::size_t i = from; i + 1 < to; ++i) step = std::max(step, std::abs(s[i + 1] - s[i]));
            return step;
        };
        auto rms = [&](std::size_t from, std::size_t to) {
            double e = 0;
            for (std::size_t i = from; i < to; ++i) e += static_cast<double>(s[i]) * s[i];
            return std::sqrt(e / static_cast<double>(to - from));
        };
        const std::size_t window = 617;  // 14 ms either side of the cut
        for (int beat = 0; beat < 5; ++beat) {
            const auto onset = static_cast<std::size_t>(std::nearbyint(spt * 32 * beat));
            const int steady = largestStep(onset + 2000, onset + 10000);
            const int atCut = largestStep(onset + cut - window, onset + cut + window);
            EXPECT_LE(atCut, steady * 3 / 2) << code << " beat " << beat;
            // Heard at full level until the fade, silent after it; the onset stays.
            EXPECT_GT(rms(onset + cut - 2 * kStrokeCutRamp, onset + cut - kStrokeCutRamp),
                      0.5 * rms(onset + 2000, onset + 10000));
            EXPECT_LT(rms(onset + cut - 44, onset + cut), 0.2 * rms(onset + 2000, onset + 10000));
            EXPECT_EQ(s[onset + cut], 0);
            const std::int64_t first = (tables.PercussionOffsets(1, 1, percussionSet(code)) - 1) / 2;
            const auto value = static_cast<int>(
                std::lround(20000 * std::cos(2 * M_PI * static_cast<double>(first % 100) / 100)));
            EXPECT_EQ(s[onset], halfMix(0, value)) << "the stroke starts where it did";
        }
    }
}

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
