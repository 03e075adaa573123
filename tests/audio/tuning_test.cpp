/*
 * Checks three things: that applyTuningStep scales one TuningTable cell by a step chosen by its
 * code, that the perde and instrument tables hold the expected entries, and that buildAudition
 * cuts one perde's recording out of a KANUN file and resamples it by its tuning factor. Each test
 * starts from a fresh fixture, so cells changed in one test do not carry into the next.
 */
#include "audio/tuning.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sound_fixture.h"

namespace zelmor {
namespace {

class TuningTest : public ::testing::Test, public test::SoundFixture {};

TEST_F(TuningTest, StepsMultiplyOneFactor) {
    const float start = tables.TuningTable(1, 12);
    applyTuningStep(tables.TuningTable, 1, 12, 4);
    applyTuningStep(tables.TuningTable, 1, 12, 4);
    // Two steps of code 4 give 2^(2/53), so code 4 multiplies by one 2^(1/53).
    EXPECT_NEAR(tables.TuningTable(1, 12), start * std::pow(2.0, 2.0 / 53), 1e-6);
    applyTuningStep(tables.TuningTable, 1, 12, 1);
    // Code 1 divides by 2^(1/53), bringing the cell back from 2^(2/53) to 2^(1/53).
    EXPECT_NEAR(tables.TuningTable(1, 12), start * std::pow(2.0, 1.0 / 53), 1e-6);
    // Five fifths of a koma are one koma.
    const float other = tables.TuningTable(2, 5);
    // Code 3 multiplies by 2^(1/265); five steps make 2^(5/265) = 2^(1/53).
    for (int i = 0; i < 5; ++i) applyTuningStep(tables.TuningTable, 2, 5, 3);
    EXPECT_NEAR(tables.TuningTable(2, 5), other * std::pow(2.0, 1.0 / 53), 1e-6);
    // Code 0 leaves the cell unchanged.
    applyTuningStep(tables.TuningTable, 2, 5, 0);
    EXPECT_NEAR(tables.TuningTable(2, 5), other * std::pow(2.0, 1.0 / 53), 1e-6);
    EXPECT_EQ(tables.TuningTable(1, 11), std::pow(2.0f, 3 / 265.0f)) << "neighbours untouched";
}

TEST_F(TuningTest, TablesOfTheWindow) {
    EXPECT_STREQ(kTuningPerdes[11].caption, "Neva");
    EXPECT_EQ(kTuningPerdes[11].koma, 93);
    EXPECT_EQ(kTuningPerdes[0].koma, 9);
    EXPECT_EQ(kTuningPerdes[22].koma, 177);
    EXPECT_EQ(tuningInstrumentCode(2), "UDOOO");
    EXPECT_EQ(tuningInstrumentCode(9), "KANUN");
    EXPECT_EQ(tuningInstrumentCode(13), "KANUN");
    EXPECT_STREQ(tuningInstrumentCaption(11), "Çello Picc.");
}

TEST_F(TuningTest, AuditionOfAPerde) {
    EXPECT_FALSE(buildAudition(tables, pitch, folder(), "KANUN", 1, 12).has_value()) << "no recording";
    const std::int32_t L = 200000;
    std::vector<std::int16_t> s(static_cast<std::size_t>(L) * 22);
    // Recording n is filled with the value n at offset (23 - n) * L, so recording 23 comes first
    // and recording 12 starts at 11 * L.
    for (int n = 2; n <= 23; ++n)
        std::fill_n(s.begin() + static_cast<std::ptrdiff_t>(23 - n) * L, L, static_cast<std::int16_t>(n));
    test::writeSamples(path("KANUN.pcm"), s);
    const auto a = buildAudition(tables, pitch, folder(), "KANUN", 1, 12);
    ASSERT_TRUE(a.has_value());
    EXPECT_FALSE(a->resampleFailed);
    // Recording 12 raised by its factor 2^(1/265): a little shorter than L.
    const auto n = static_cast<std::int64_t>(
        L * static_cast<double>(pitch.KomaFrequencyTable[93] /
                                (pitch.KomaFrequencyTable[93] * tables.TuningTable(1, 12))));
    // A 44-byte header, then two bytes per sample.
    ASSERT_EQ(a->wav.size(), 44u + 2 * static_cast<std::size_t>(n));
    EXPECT_EQ(test::le32(a->wav, 40), 2u * static_cast<std::uint32_t>(n));
    EXPECT_EQ(test::le16s(a->wav, 44), 12);
    // Perde 1 lies past the end of the file: silence.
    const auto top = buildAudition(tables, pitch, folder(), "KANUN", 1, 1);
    ASSERT_TRUE(top.has_value());
    // Perde 1 would be block 22, starting at 22 * L, which lies past the 22 blocks written.
    EXPECT_EQ(test::le16s(top->wav, 100), 0);
    // An instrument without recordings has nothing to resample.
    EXPECT_TRUE(buildAudition(tables, pitch, folder(), "KANUN", 8, 12)->resampleFailed);
}

}  // namespace
}  // namespace zelmor
