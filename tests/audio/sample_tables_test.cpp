/*
 * Checks the audio tables that build() fills: recording lengths per instrument, the note bank's
 * empty start and bounds, percussion strokes laid end to end in the rhythm recording, tuning
 * factors, and refusals for instruments without recordings. It also checks the mapping between
 * instrument codes and indexes, and from pitches to recordings and their nominal pitches. The
 * fixture builds fresh tables before each test, so no test sees another's writes.
 */
#include "audio/sample_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelmor {
namespace {

class AudioTablesTest : public ::testing::Test {
  protected:
    void SetUp() override { t.build(); }
    AudioTables t;
};

TEST_F(AudioTablesTest, SampleLengthsByInstrument) {
    // Indexes 8 to 10 and 13 to 16 hold no recording length; 12 holds the same 200000 as 1 to 3.
    const std::int32_t expected[17] = {100000, 200000, 200000, 200000, 400000, 300000, 320000, 400000, 0,
                                       0,      0,      250000, 200000, 0,      0,      0,      0};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(t.SampleLengths[i], expected[i]) << "instrument " << i;
}

TEST_F(AudioTablesTest, NoteBankStartsEmptyWithItsBounds) {
    for (std::int64_t v : t.NoteBankLengths.cells()) ASSERT_EQ(v, 0);
    for (std::int64_t v : t.NoteBankOffsets.cells()) ASSERT_EQ(v, 0);
    // The size is the product of the three index ranges: pitches 10 to 185 (176), -1 to 1 (3) and
    // 0 to 12 (13), so 176 × 3 × 13 = 6864.
    EXPECT_EQ(NoteBankArray::kSize, 6864);
    t.NoteBankLengths(185, 1, 12) = 7;
    t.NoteBankOffsets(10, -1, 0) = 1;
    EXPECT_EQ(t.NoteBankLengths(185, 1, 12), 7);
    // Each call steps one past a bound on one index and must throw rather than reach another cell.
    EXPECT_THROW(t.NoteBankLengths(9, 0, 0), std::out_of_range);
    EXPECT_THROW(t.NoteBankLengths(186, 0, 0), std::out_of_range);
    EXPECT_THROW(t.NoteBankLengths(100, 2, 0), std::out_of_range);
    EXPECT_THROW(t.NoteBankLengths(100, 0, 13), std::out_of_range);
    // A second build empties the bank again.
    t.build();
    EXPECT_EQ(t.NoteBankLengths(185, 1, 12), 0);
    EXPECT_EQ(t.NoteBankOffsets(10, -1, 0), 0);
}

TEST_F(AudioTablesTest, PercussionStrokesAsTabled) {
    struct Row {
        int set, kind;
        std::int32_t length, v1, v2, v3;
    };
    const Row rows[] = {
        {1, 1, 18433, 1, 36867, 73733},        {1, 2, 9217, 110599, 129033, 147467},
        {2, 1, 50671, 165901, 267243, 368585}, {2, 2, 41455, 469927, 552837, 635747},
        {3, 1, 46081, 718657, 810819, 902981}, {3, 2, 13825, 995143, 1022793, 1050443},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "set " << r.set << " kind " << r.kind);
        // A stroke's length depends only on set and kind; all four variants share it.
        for (int v = 0; v <= 3; ++v) EXPECT_EQ(t.PercussionLengths(r.kind, v, r.set), r.length);
        EXPECT_EQ(t.PercussionOffsets(r.kind, 1, r.set), r.v1);
        EXPECT_EQ(t.PercussionOffsets(r.kind, 2, r.set), r.v2);
        EXPECT_EQ(t.PercussionOffsets(r.kind, 3, r.set), r.v3);
        // Variant 0 has no place of its own and reads variant 3's offset.
        EXPECT_EQ(t.PercussionOffsets(r.kind, 0, r.set), r.v3);
    }
}

TEST_F(AudioTablesTest, PercussionStrokesLieBackToBackInTheRhythmRecording) {
    // Each offset is the last plus two bytes per 16-bit sample; set 1, kind 1 gives 1 + 2 × 18433
    // = 36867, the variant 2 offset above. The walk must end exactly at the recording's byte
    // count.
    std::int64_t next = 1;  // 1-based byte position
    for (int set = 1; set <= 3; ++set) {
        for (int kind = 1; kind <= 2; ++kind) {
            for (int variant = 1; variant <= 3; ++variant) {
                EXPECT_EQ(t.PercussionOffsets(kind, variant, set), next)
                    << "set " << set << " kind " << kind << " variant " << variant;
                next += 2 * std::int64_t{t.PercussionLengths(kind, variant, set)};
            }
        }
    }
    EXPECT_EQ(next - 1, kRhythmRecordingBytes);
    EXPECT_EQ(percussionSet("TEFOO"), 1);
    EXPECT_EQ(percussionSet("BENDR"), 2);
    EXPECT_EQ(percussionSet("KUDUM"), 3);
    // A code that names no known drum gives set 0.
    EXPECT_EQ(percussionSet("RTYOK"), 0);
}

TEST_F(AudioTablesTest, TuningFactorsAreFifthsOfAKoma) {
    struct Cell {
        int instrument, recording, fifths;
    };
    // Read off the table by recording row and instrument column.
    for (const Cell& c : {Cell{1, 3, -21}, Cell{2, 2, 4}, Cell{7, 3, -23}, Cell{4, 7, -17}, Cell{2, 20, 11},
                          Cell{11, 17, -25}, Cell{6, 16, 6}, Cell{3, 10, -14}, Cell{5, 19, -5},
                          Cell{11, 22, 5}, Cell{12, 12, 0}, Cell{4, 10, 6}, Cell{2, 23, 11}}) {
        // Both sides round the same double to float, so exact equality holds; cell (1, 3) gives
        // 2^(-21/265), about 0.94655, checked by value below.
        const float expected = static_cast<float>(std::pow(2.0, c.fifths / 265.0));
        EXPECT_EQ(t.TuningTable(c.instrument, c.recording), expected)
            << "instrument " << c.instrument << " recording " << c.recording;
    }
    EXPECT_NEAR(t.TuningTable(1, 3), 0.94655, 0.00001);
}

TEST_F(AudioTablesTest, UntunedRecordingsHoldOneAndUnusedRowsZero) {
    // Recording 1 and recordings 24 to 29 are untuned for every instrument that has recordings.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 11, 12}) {
        EXPECT_EQ(t.TuningTable(i, 1), 1.0f);
        for (int n = 24; n <= 29; ++n) EXPECT_EQ(t.TuningTable(i, n), 1.0f);
    }
    for (int n = 1; n <= 29; ++n) {
        EXPECT_EQ(t.TuningTable(12, n), 1.0f);
        // Instruments 8 to 10 hold 0.0 in every row.
        for (int i : {8, 9, 10}) EXPECT_EQ(t.TuningTable(i, n), 0.0f);
    }
    // Instruments run 1 to 12 and recordings 1 to 29; outside that the table throws.
    EXPECT_THROW(t.TuningTable(0, 1), std::out_of_range);
    EXPECT_THROW(t.TuningTable(13, 1), std::out_of_range);
    EXPECT_THROW(t.TuningTable(1, 30), std::out_of_range);
}

// Rows 8 to 10 hold 0.0 and their recordings have no length: nothing divides by them.
TEST_F(AudioTablesTest, InstrumentsWithoutRecordingsAreRefusedNotDividedBy) {
    for (int i : {8, 9, 10}) {
        EXPECT_FALSE(t.hasRecordings(i));
        // Instruments without recordings give an empty result rather than dividing by their 0.0
        // factor or zero length.
        EXPECT_FALSE(t.recordingFrequency(i, 12, 440.0).has_value());
        EXPECT_FALSE(t.recordingByteOffset(i, 12).has_value());
    }
    EXPECT_FALSE(t.hasRecordings(0));  // synthesized
    for (int i : {1, 2, 3, 4, 5, 6, 7, 11, 12}) EXPECT_TRUE(t.hasRecordings(i)) << i;
    const std::optional<double> hz = t.recordingFrequency(1, 3, 100.0);
    ASSERT_TRUE(hz.has_value());
    // The frequency divides by the tuning factor: 100 / 0.94655 is about 105.65.
    EXPECT_NEAR(*hz, 100.0 / std::pow(2.0, -21 / 265.0), 1e-4);
    EXPECT_FALSE(t.recordingFrequency(1, 0, 100.0).has_value());
}

TEST_F(AudioTablesTest, BaglamaHasRecordingsOfItsOwnLength) {
    EXPECT_EQ(t.SampleLengths[InstrumentIndex("BAGLM")], kBaglamaSampleLength);
    // For instrument 12 the offset counts down from recording 23, so recording 2 lies 21 lengths
    // in; for instrument 1 it counts up from recording 2, so recording 12 lies 11 lengths in.
    EXPECT_EQ(t.recordingByteOffset(12, 23), 0);
    EXPECT_EQ(t.recordingByteOffset(12, 2), std::int64_t{21} * kBaglamaSampleLength * 2);
    EXPECT_EQ(t.recordingByteOffset(1, 12), std::int64_t{11} * 200000 * 2);
    EXPECT_FALSE(t.recordingByteOffset(1, 1).has_value());
    EXPECT_FALSE(t.recordingByteOffset(1, 24).has_value());
}

TEST(InstrumentIndexTest, CodesAndUnknowns) {
    const char* codes[] = {"SINUS", "KANUN", "UDOOO", "MTNBR", "KMNCE", "KEMAN", "CELLO",
                           "KLRNT", "KNTRL", "UDTRL", "MTTRL", "CELPC", "BAGLM"};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(InstrumentIndex(codes[i]), i);
        EXPECT_EQ(instrumentCode(i), codes[i]);
    }
    EXPECT_EQ(InstrumentIndex("RTYOK"), kUnknownInstrument);
    EXPECT_EQ(InstrumentIndex("kanun"), kUnknownInstrument);
    EXPECT_EQ(InstrumentIndex(""), kUnknownInstrument);
    // Only the first five characters are compared, so trailing text is ignored.
    EXPECT_EQ(InstrumentIndex("KANUNXYZ"), 1);  // a fixed text of five characters
    // An index past the last code gives an empty code.
    EXPECT_TRUE(instrumentCode(13).empty());
}

TEST(PitchToSample, RangesAndNominalPitches) {
    struct Case {
        int pitch, sample, nominal;
    };
    // Each range of pitches shares one recording and nominal pitch; pitches below 10 or above 185
    // give 0 for both.
    for (const Case& c :
         {Case{9, 0, 0}, Case{10, 2, 18}, Case{22, 2, 18}, Case{23, 3, 27}, Case{29, 3, 27}, Case{30, 4, 31},
          Case{93, 12, 93}, Case{97, 12, 93}, Case{98, 13, 102}, Case{128, 16, 124}, Case{129, 17, 133},
          Case{172, 22, 168}, Case{173, 23, 177}, Case{185, 23, 177}, Case{186, 0, 0}, Case{-5, 0, 0}}) {
        EXPECT_EQ(PitchToSampleNo(c.pitch), c.sample) << c.pitch;
        EXPECT_EQ(PitchToSamplePitch(c.pitch), c.nominal) << c.pitch;
    }
    // Every pitch of the note bank is served, and each recording's nominal pitch is its own.
    for (int p = 10; p <= 185; ++p) {
        const int n = PitchToSampleNo(p);
        ASSERT_GE(n, 2);
        ASSERT_LE(n, 23);
        EXPECT_EQ(PitchToSampleNo(PitchToSamplePitch(p)), n) << p;
    }
}

}  // namespace
}  // namespace zelmor
