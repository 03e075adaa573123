/*
 * Checks the sound preparation layer: resampling a recording to a target frequency, the enveloped
 * cubed sine, folding transposed pitches into range, bending notes to cesni pitches and variants,
 * and the note bank that stores each prepared note once. The pure functions are tested directly
 * against traced numbers. The bank tests share SoundFixture's bank, score, tables, pitch tables,
 * playback plan and dialog log, and each must call bank.open before building, because building on
 * an unopened bank fails. After a build, NoteBankOffsets and NoteBankLengths locate each entry by
 * pitch, variant and a third index, and ReadNoteBankSample loads the entry into bank.NoteSample.
 * Offsets and lengths are byte counts of 16-bit samples, and offsets count from 1.
 */
#include "audio/note_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "sound_fixture.h"

namespace zelmor {
namespace {

using test::SoundFixture;

// The source index of output sample j as the resampler defines it: time accumulated by
// adding 1/44100, then target × time / recording in samples, truncated, plus one.
std::vector<std::int32_t> referenceIndexes(std::int32_t length, float recording, float target) {
    // The output length is length × recording / target, truncated; for example 3000 × 440 / 220
    // gives 6000.
    const auto n =
        static_cast<std::int64_t>(static_cast<double>(length) * static_cast<double>(recording / target));
    std::vector<std::int32_t> out;
    // t is summed step by step, not computed from j, so that its rounding follows the summed time
    // described above.
    double t = 0;
    for (std::int64_t j = 1; j <= n; ++j) {
        // This is the output time converted into source samples at the target-to-recording speed;
        // at j = 1, t is 0, so the first index is always 1.
        const double x = static_cast<double>(target) * t / static_cast<double>(recording) / (1.0 / 44100.0);
        // The clamp keeps the last indexes at length, so no index ever points past sample L.
        out.push_back(
            static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + 1, length)));
        t += 1.0 / 44100.0;
    }
    return out;
}

// Each sample holds its own index, so every resampled value names the source sample that was
// taken.
TEST(Resampling, TakesTheNearestEarlierSampleOfARecordingWhoseSamplesAreTheirIndexes) {
    constexpr std::int32_t L = 3000;
    struct Case {
        float recording, target;
    };
    // Down an octave, up a fifth, the start-up factor just above 1, a koma up and down.
    const Case cases[] = {{440.0f, 220.0f},
                          {440.0f, 660.0f},
                          {440.0f / 1.00000095f, 440.0f},
                          {440.0f, 440.0f * 1.01316f},
                          {440.0f, 440.0f / 1.01316f}};
    for (const Case& c : cases) {
        SampleBlock b;
        b.lower = 0;
        // lower is the index of samples[0]: the input covers 0..L, which is L + 1 samples, and the
        // output is checked to start at 1.
        for (std::int32_t i = 0; i <= L; ++i) b.samples.push_back(static_cast<std::int16_t>(i));
        ASSERT_TRUE(ResampleSampleBuffer(b, c.recording, c.target, L));
        const auto expected = referenceIndexes(L, c.recording, c.target);
        ASSERT_EQ(b.lower, 1);
        ASSERT_EQ(b.samples.size(), expected.size()) << c.target;
        EXPECT_EQ(b.samples.front(), 1) << "sample 0 is never used";
        for (std::size_t j = 0; j < expected.size(); ++j)
            ASSERT_EQ(b.samples[j], expected[j]) << c.target << " j " << j;
        EXPECT_LE(*std::max_element(b.samples.begin(), b.samples.end()), L);
    }
    // Lengths: down an octave doubles, and the factor just above 1 loses one sample.
    SampleBlock b;
    b.lower = 0;
    // Only the length matters here, so the content is left at zero.
    b.samples.assign(L + 1, 0);
    ASSERT_TRUE(ResampleSampleBuffer(b, 440.0f, 220.0f, L));
    // Going down an octave reads at half speed: 3000 × 440 / 220 = 6000 samples.
    EXPECT_EQ(b.samples.size(), 2u * L);
    // 200000 / 1.00000095 is about 199999.81, which truncates to 199999.
    EXPECT_EQ(referenceIndexes(200000, 440.0f / 1.00000095f, 440.0f).size(), 199999u);
}

TEST(Resampling, RefusesFrequenciesThatGiveNothing) {
    SampleBlock b;
    b.samples.assign(11, 5);
    EXPECT_FALSE(ResampleSampleBuffer(b, 0.0f, 440.0f, 10));
    EXPECT_FALSE(ResampleSampleBuffer(b, 440.0f, 0.0f, 10));
    // 10 × 1 / 440 truncates to 0 output samples.
    EXPECT_FALSE(ResampleSampleBuffer(b, 1.0f, 440.0f, 10));  // nothing would be left
    // Every refused call leaves the buffer untouched.
    EXPECT_EQ(b.samples.size(), 11u);
}

// The rows fit an amplitude of 6.4 × (j − 1) and a phase of j quarter turns: j = 3 gives 12.8 ×
// −1, rounded to −13, and j = 5001 gives the full 32,000.
TEST(CubedSine, QuarterSampleFrequencyShowsTheEnvelope) {
    // At 11,025 Hz each sample moves a quarter turn: sin³ is 1, 0, -1, 0 ..., so the
    // samples show the amplitude: rising 6.4 per sample over 5,000, then 32,000, then falling.
    const SampleBlock s = SynthesizeCubedSine(11025.0, 22050.0, 100000);
    ASSERT_EQ(s.lower, 1);
    ASSERT_EQ(s.samples.size(), 100000u);
    struct Row {
        std::int32_t j;
        std::int16_t value;
    };
    const Row rows[] = {{1, 0},        {2, 0},         {3, -13},       {5, 26},        {4999, -31987},
                        {5001, 32000}, {5003, -32000}, {50001, 32000}, {95001, 32000}, {95005, 31974},
                        {99997, 26},   {99999, -13},   {100000, 0}};
    for (const Row& r : rows) EXPECT_EQ(s.at(r.j), r.value) << "sample " << r.j;
}

TEST(CubedSine, FadesOverFivePercent) {
    const SampleBlock s = SynthesizeCubedSine(440.0, 880.0, 1000);
    ASSERT_EQ(s.samples.size(), 1000u);
    // With 1000 samples, five percent is 50 samples, so the amplitude rises by 32000 / 50 = 640
    // per sample.
    for (std::int32_t j = 1; j <= 50; ++j) EXPECT_LE(std::abs(s.at(j)), 640 * (j - 1) / 1) << j;
    // A length of zero gives an empty block rather than a failure.
    EXPECT_EQ(SynthesizeCubedSine(440.0, 880.0, 0).samples.size(), 0u);
}

TEST(Transposition, FoldsOnceEachWay) {
    // An octave is 53 komas here: 170 + 22 = 192 folds down to 139, 5 folds up to 58, and 229 + 52
    // = 281 folds once to 228 and then gives 0.
    EXPECT_EQ(transposedPitch(170, 22), 139);
    EXPECT_EQ(transposedPitch(100, 22), 122);
    EXPECT_EQ(transposedPitch(185, 0), 185);
    EXPECT_EQ(transposedPitch(5, 0), 58);
    EXPECT_EQ(transposedPitch(229, 52), 0);  // still outside after one octave
}

TEST(Cesni, UssakAroundATonicOnPosition20) {
    const PitchTables pitch = PitchTables::built();
    GenusTable genera{};
    BuildDefaultGenera(genera);
    // Genus 0 with its tonic on position 20; the last case below shows that a tonic of 0 yields no
    // bend.
    GenusChoice ussak{0, 20, {}};
    const int P = pitch.pitchIndex(20, 0);
    struct Case {
        int kind, direction;
        std::optional<BentPitch> want;
    };
    // Kind 20 is the tonic itself. Kind 19 depends on direction (−7 rising, −6 falling). Kinds 15
    // and 22 give no pitch.
    const Case cases[] = {
        {19, 1, BentPitch{P - 7, 0}}, {19, -1, BentPitch{P - 6, 0}}, {21, 1, BentPitch{P + 9, 0}},
        {20, 1, BentPitch{P, 0}},     {16, 1, BentPitch{P - 31, 0}}, {15, 1, std::nullopt},
        {22, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = bendToCesni(c.kind, c.direction, ussak, genera, pitch);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.kind;
        if (got) {
            EXPECT_EQ(got->pitch, c.want->pitch) << c.kind;
            EXPECT_EQ(got->variant, c.want->variant) << c.kind;
        }
    }
    EXPECT_FALSE(bendToCesni(19, 1, GenusChoice{0, 0, {}}, genera, pitch)) << "no tonic, no bend";
}

TEST(Cesni, ThirdsOfAKomaBecomeVariants) {
    const PitchTables pitch = PitchTables::built();
    GenusTable genera{};
    // The offsets are in thirds of a koma; kinds 19, 18, 17 and 16 pick the entries 20, 22, −4 and
    // −2.
    genera[5].Offsets = {0, 20, 22, -4, -2, 0, 0, 0, 0, 0};
    const GenusChoice choice{5, 20, {}};
    const int P = pitch.pitchIndex(20, 0);
    // 20 thirds rounds to 7 komas with one third back, so the pitch is P − 7 with variant −1.
    // Raising the sound lowers the index.
    const auto up20 = bendToCesni(19, 1, choice, genera, pitch);  // 20 thirds: 6 komas and 2 thirds
    EXPECT_EQ(up20->pitch, P - 7);
    EXPECT_EQ(up20->variant, -1);
    const auto up22 = bendToCesni(18, 1, choice, genera, pitch);  // 7 komas and a third
    EXPECT_EQ(up22->pitch, P - 7);
    EXPECT_EQ(up22->variant, 1);
    // −4 thirds rounds to −1 koma with one third further down, giving P + 1 and variant −1; −2
    // thirds gives −1 koma plus one third, so variant 1.
    const auto down4 = bendToCesni(17, 1, choice, genera, pitch);  // a koma and a third down
    EXPECT_EQ(down4->pitch, P + 1);
    EXPECT_EQ(down4->variant, -1);
    const auto down2 = bendToCesni(16, 1, choice, genera, pitch);  // two thirds down
    EXPECT_EQ(down2->pitch, P + 1);
    EXPECT_EQ(down2->variant, 1);
}

class NoteBankTest : public ::testing::Test, public SoundFixture {
  protected:
    // A kanun recording file whose recording n holds the value n throughout.
    void writeNumberedKanun() {
        // The file holds 22 recordings of L samples each, numbered 2 to 23.
        const std::int32_t L = tables.SampleLengths[1];
        std::vector<std::int16_t> s(static_cast<std::size_t>(L) * 22);
        for (int n = 2; n <= 23; ++n)
            std::fill_n(s.begin() + static_cast<std::ptrdiff_t>(23 - n) * L, L, static_cast<std::int16_t>(n));
        test::writeSamples(path("KANUN.pcm"), s);
    }
};

TEST_F(NoteBankTest, EntriesFollowEachOtherAndShareTheirLastSample) {
    bank.open();
    // An empty bank starts writing at byte 1.
    EXPECT_EQ(bank.NoteBankWritePos, 1);
    score.Header.LinePassage.Voice[0].assign("SINUS");
    score.CurrentLine.Count = 3;
    const int pitches[] = {93, 102, 93};
    // The third note repeats pitch 93 with variant 1, so it needs its own entry.
    const int variants[] = {0, 0, 1};
    for (int k = 1; k <= 3; ++k) {
        score.CurrentLine.Elements[k].PitchIndex = static_cast<std::uint8_t>(pitches[k - 1]);
        score.CurrentLine.Elements[k].KomaVariant = static_cast<std::int16_t>(variants[k - 1]);
    }
    ASSERT_TRUE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine));
    EXPECT_EQ(tables.NoteBankOffsets(93, 0, 0), 1);
    // The stored length is 99999 samples of 2 bytes each.
    EXPECT_EQ(tables.NoteBankLengths(93, 0, 0), 2 * 99999);
    EXPECT_EQ(tables.NoteBankOffsets(102, 0, 0), 1 + 2 * 99999);
    EXPECT_EQ(tables.NoteBankOffsets(93, 1, 0), 1 + 4 * 99999);
    EXPECT_EQ(bank.NoteBankWritePos, 1 + 6 * 99999);
    // The last entry's final sample is written too.
    EXPECT_EQ(std::filesystem::file_size(bank.path()), 6u * 99999 + 2);
    ASSERT_TRUE(bank.ReadNoteBankSample(102, 0, 0));
    EXPECT_EQ(bank.noteSampleCount(), 99999);
    const SampleBlock sine = SynthesizeCubedSine(pitch.KomaFrequencyTable[102], 0, 100000);
    for (int j = 1; j <= 99999; j += 997) ASSERT_EQ(bank.NoteSample[static_cast<std::size_t>(j)], sine.at(j));
    // A second build prepares nothing again.
    ASSERT_TRUE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine));
    EXPECT_EQ(bank.NoteBankWritePos, 1 + 6 * 99999);
    // A variant or a pitch that was never built is refused.
    EXPECT_FALSE(bank.ReadNoteBankSample(93, -1, 0));
    EXPECT_FALSE(bank.ReadNoteBankSample(9, 0, 0));
}

TEST_F(NoteBankTest, RecordingsAreReadFromTheirPlaceInTheFile) {
    writeNumberedKanun();
    tables.TuningTable(1, 12) = 1.0f;  // recording 12 sounds exactly at its nominal pitch
    bank.open();
    score.Header.LinePassage.Voice[0].assign("KANUN");
    score.CurrentLine.Count = 3;
    const int pitches[] = {93, 177, 18};
    for (int k = 1; k <= 3; ++k)
        score.CurrentLine.Elements[k].PitchIndex = static_cast<std::uint8_t>(pitches[k - 1]);
    ASSERT_TRUE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine));
    const std::int32_t L = 200000;
    // Exactly in tune: the recording itself, L + 1 samples written, L read back.
    EXPECT_EQ(tables.NoteBankLengths(93, 0, 1), 2 * L);
    ASSERT_TRUE(bank.ReadNoteBankSample(93, 0, 1));
    EXPECT_EQ(bank.noteSampleCount(), L);
    // Both ends still read 12, so an in-tune recording is copied without changing any value.
    EXPECT_EQ(bank.NoteSample[1], 12);
    EXPECT_EQ(bank.NoteSample[L], 12);
    // Recording 23 lies first, recording 2 last.
    ASSERT_TRUE(bank.ReadNoteBankSample(177, 0, 1));
    EXPECT_EQ(bank.NoteSample[1], 23);
    // Tuned two fifths of a koma sharp, so resampled down and longer... shorter: the
    // recording sounds below its nominal pitch and is read faster.
    const float r = pitch.KomaFrequencyTable[177] / tables.TuningTable(1, 23);
    const float t = pitch.KomaFrequencyTable[177];
    // The read count is one less than the resampler's output, because the last output sample is
    // the one shared with the next entry.
    EXPECT_EQ(bank.noteSampleCount(), static_cast<std::int64_t>(L * static_cast<double>(r / t)) - 1);
    ASSERT_TRUE(bank.ReadNoteBankSample(18, 0, 1));
    EXPECT_EQ(bank.NoteSample[1], 2);
    // The kanun file exists, so no dialog is shown.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(NoteBankTest, ANoteAboveItsRecordingIsShortenedByTheFrequencyRatio) {
    writeNumberedKanun();
    bank.open();
    score.Header.LinePassage.Voice[0].assign("KANUN");
    score.CurrentLine.Count = 1;
    score.CurrentLine.Elements[1].PitchIndex = 36;  // recording 5, nominal 40
    ASSERT_TRUE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine));
    // r is the frequency at which recording 5 actually sounds: its nominal frequency divided by
    // its tuning.
    const float r = pitch.KomaFrequencyTable[40] / tables.TuningTable(1, 5);
    const float t = pitch.KomaFrequencyTable[36];
    const auto n = static_cast<std::int64_t>(200000.0 * static_cast<double>(r / t));
    // Again the stored length is one sample short of the resampled count, times 2 bytes.
    EXPECT_EQ(tables.NoteBankLengths(36, 0, 1), 2 * (n - 1));
}

TEST_F(NoteBankTest, PassageVoiceBendsTransposesAndReportsOnce) {
    const int a = addNote(19, 100, 32);
    const int rest = addNote(31, 0, 32);
    addNote(21, 110, 32);
    // Direction 1 marks note a as rising, which selects the −7 bend for kind 19.
    plan.PlaybackNoteList[static_cast<std::size_t>(a)].Direction = 1;
    PassageRecord& r = passage(1, 1, 9, "KEMAN");
    r.Transpose[0] = 22;
    score.Header.PassageGenus[0] = GenusChoice{0, 20, {}};
    bank.open();
    // There is no KEMAN file in the fixture, so the passage falls back to the sine and shows one
    // dialog.
    ASSERT_TRUE(bank.BuildPassageVoiceNoteBank(score, plan, genera, 1, 1));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "KEMAN   dosyası bulunamadı. Yerine SINUS kullanılacak.");
    EXPECT_EQ(r.LastNote, 9) << "the bank reads up to the list's end and leaves the passage as it is";
    const int P = pitch.pitchIndex(20, 0);
    const GenusChoice& choice = score.Header.PassageGenus[0];
    // The bend to P − 7 is applied first and the transposition of 22 after it.
    const VoiceNote rising = passageVoiceNote(plan.PlaybackNoteList[1], choice, 22, genera, pitch);
    EXPECT_EQ(rising.pitch, transposedPitch(P - 7, 22));
    EXPECT_EQ(rising.variant, 0);
    EXPECT_EQ(passageVoiceNote(plan.PlaybackNoteList[3], choice, 0, genera, pitch).pitch, P + 9);
    // A rest has pitch 0, so it gets no bank entry.
    EXPECT_EQ(
        passageVoiceNote(plan.PlaybackNoteList[static_cast<std::size_t>(rest)], choice, 22, genera, pitch)
            .pitch,
        0);
    // The third index is 0 here, as for SINUS lines, because the sine replaced the absent KEMAN.
    EXPECT_NE(tables.NoteBankLengths(transposedPitch(P - 7, 22), 0, 0), 0) << "made as the sine";
    EXPECT_NE(tables.NoteBankLengths(transposedPitch(P + 9, 22), 0, 0), 0);
    // The shared playback list keeps the written pitches.
    EXPECT_EQ(plan.PlaybackNoteList[1].PitchIndex, 100);
    EXPECT_EQ(plan.PlaybackNoteList[3].PitchIndex, 110);
    EXPECT_EQ(plan.PlaybackNoteList[1].VoicePitch[0], 0);
    // The missing recording is not reported again in this run; the line reports it every time.
    ASSERT_TRUE(bank.BuildPassageVoiceNoteBank(score, plan, genera, 1, 1));
    EXPECT_EQ(dialogs.shown.size(), 1u);
    score.Header.LinePassage.Voice[0].assign("KEMAN");
    bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine);
    bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine);
    EXPECT_EQ(dialogs.shown.size(), 3u);
}

TEST_F(NoteBankTest, PitchesNoRecordingServesAreLeftSilent) {
    bank.open();
    score.Header.LinePassage.Voice[0].assign("SINUS");
    score.Header.LinePassage.Transpose[0] = 52;
    score.CurrentLine.Count = 2;
    // 229 + 52 = 281 is out of range, folds once to 228, still out of range, so TransposedKoma
    // becomes 0 and no entry is made.
    score.CurrentLine.Elements[1].PitchIndex = 229;  // 281, 228: still too low
    score.CurrentLine.Elements[2].PitchIndex = 100;
    score.CurrentLine.Elements[2].KomaVariant = 7;  // taken as the nearest variant
    EXPECT_TRUE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine));
    EXPECT_EQ(score.CurrentLine.Elements[1].TransposedKoma, 0);
    // 100 + 52 = 152 is in range; variant 7 ends up as entry variant 1.
    EXPECT_EQ(score.CurrentLine.Elements[2].TransposedKoma, 152);
    EXPECT_NE(tables.NoteBankLengths(152, 1, 0), 0);
}

TEST_F(NoteBankTest, EntriesPastTwoGibibytesAreWrittenAndReadBack) {
    // A long run has filled the bank to just below 2^31 bytes: the next entries lie past
    // it and are found there, for the mixer as for the bank.
    bank.open();
    // The second entry then starts at start + 199998, which is past 2^31, so offsets must hold
    // 64-bit values.
    const std::int64_t start = (std::int64_t{1} << 31) - 1000;
    bank.NoteBankWritePos = start;
    score.Header.LinePassage.Voice[0].assign("SINUS");
    score.CurrentLine.Count = 2;
    score.CurrentLine.Elements[1].PitchIndex = 93;
    score.CurrentLine.Elements[2].PitchIndex = 102;
    ASSERT_TRUE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine));
    EXPECT_EQ(tables.NoteBankOffsets(93, 0, 0), start);
    EXPECT_EQ(tables.NoteBankOffsets(102, 0, 0), start + 2 * 99999);
    EXPECT_GT(tables.NoteBankOffsets(102, 0, 0), std::int64_t{1} << 31);
    EXPECT_EQ(bank.NoteBankWritePos, start + 4 * 99999);
    for (int p : {93, 102}) {
        ASSERT_TRUE(bank.ReadNoteBankSample(p, 0, 0)) << p;
        ASSERT_EQ(bank.noteSampleCount(), 99999);
        const SampleBlock sine =
            SynthesizeCubedSine(pitch.KomaFrequencyTable[static_cast<std::size_t>(p)], 0, 100000);
        for (int j = 1; j <= 99999; j += 331)
            ASSERT_EQ(bank.NoteSample[static_cast<std::size_t>(j)], sine.at(j)) << p << " " << j;
    }
    // A reopened bank goes on after its end, past 2^31 as well.
    bank.close();
    bank.open();
    // Reopening sets the position to file size + 1. The file ends with the shared final sample, so
    // the position lands 2 bytes past where the closed bank stood.
    EXPECT_EQ(bank.NoteBankWritePos, start + 4 * 99999 + 2);
}

TEST_F(NoteBankTest, ALinkAtTheBanksNameIsNotWrittenThrough) {
    test::writeSamples(path("elsewhere.pcm"), {11, 22, 33});
    // A link at the bank's name must not lead to elsewhere.pcm being overwritten.
    std::filesystem::create_symlink(path("elsewhere.pcm"), path("AkortluData.dat"));
    bank.open();
    score.Header.LinePassage.Voice[0].assign("SINUS");
    score.CurrentLine.Count = 1;
    score.CurrentLine.Elements[1].PitchIndex = 93;
    ASSERT_TRUE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine));
    // The three samples are still their original little-endian bytes.
    EXPECT_EQ(test::readBytes(path("elsewhere.pcm")), (std::vector<std::uint8_t>{11, 0, 22, 0, 33, 0}));
    EXPECT_FALSE(std::filesystem::is_symlink(path("AkortluData.dat")));
    EXPECT_EQ(tables.NoteBankOffsets(93, 0, 0), 1) << "a bank of its own, from its start";
    EXPECT_TRUE(bank.ReadNoteBankSample(93, 0, 0));
}

TEST_F(NoteBankTest, ASecondNameOfAnotherFileAtTheBanksNameIsNotWrittenThrough) {
    test::writeSamples(path("elsewhere.pcm"), {11, 22, 33});
    // A hard link shares the file's data, so writing through it would change elsewhere.pcm.
    std::filesystem::create_hard_link(path("elsewhere.pcm"), path("AkortluData.dat"));
    bank.open();
    score.Header.LinePassage.Voice[0].assign("SINUS");
    score.CurrentLine.Count = 1;
    score.CurrentLine.Elements[1].PitchIndex = 93;
    ASSERT_TRUE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine));
    EXPECT_EQ(test::readBytes(path("elsewhere.pcm")), (std::vector<std::uint8_t>{11, 0, 22, 0, 33, 0}));
    // A link count of 1 for each name shows the bank became a separate file.
    EXPECT_EQ(std::filesystem::hard_link_count(path("AkortluData.dat")), 1u);
    EXPECT_EQ(std::filesystem::hard_link_count(path("elsewhere.pcm")), 1u);
    EXPECT_EQ(tables.NoteBankOffsets(93, 0, 0), 1) << "a bank of its own, from its start";
    EXPECT_TRUE(bank.ReadNoteBankSample(93, 0, 0));
}

TEST_F(NoteBankTest, OneHandleForTheWholeRun) {
    bank.open();
    score.Header.LinePassage.Voice[0].assign("SINUS");
    score.CurrentLine.Count = 1;
    score.CurrentLine.Elements[1].PitchIndex = 93;
    ASSERT_TRUE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine));
    const auto pos = bank.NoteBankWritePos;
    // Opening an open bank neither truncates the file nor moves the position.
    bank.open();  // a second rendering keeps the same file and position
    EXPECT_EQ(bank.NoteBankWritePos, pos);
    bank.close();
    // A closed bank reads nothing, even for an entry it wrote.
    EXPECT_FALSE(bank.ReadNoteBankSample(93, 0, 0));
    bank.open();
    // After reopening, writing goes on at file size + 1, keeping the earlier entries readable.
    EXPECT_EQ(bank.NoteBankWritePos, static_cast<std::int64_t>(std::filesystem::file_size(bank.path())) + 1);
    EXPECT_TRUE(bank.ReadNoteBankSample(93, 0, 0));
}

TEST_F(NoteBankTest, TheLineFailsWhenTheBankCannotBeWritten) {
    score.Header.LinePassage.Voice[0].assign("SINUS");
    score.CurrentLine.Count = 1;
    score.CurrentLine.Elements[1].PitchIndex = 93;
    EXPECT_FALSE(bank.BuildCurrentLineNoteBank(score.Header.LinePassage, score.CurrentLine))
        << "the bank was never opened";
    // A failed build records no length, so the note does not look prepared.
    EXPECT_EQ(tables.NoteBankLengths(93, 0, 0), 0);
}

}  // namespace
}  // namespace zelmor
