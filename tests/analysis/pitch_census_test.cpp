#include "analysis/pitch_census.h"

#include <gtest/gtest.h>

#include "tests/analysis/analysis_fixture.h"

namespace zelmor {
namespace {

using test::addElement;
using test::emptyPiece;

TEST(PitchCensus, CountsNotesAndTicksPerPitchIndexAndRestsAtZero) {
    Score s = emptyPiece();
    addElement(s, 1, 16, 93, 32);
    addElement(s, 1, 15, 84, 16);
    addElement(s, 1, 16, 93, 48);   // a tied repeat still counts as a note
    addElement(s, 1, 31, 0, 64);    // rest
    addElement(s, 1, 40, 0, 0, 2);  // key signature: not counted
    addElement(s, 126, 5, 40, 8);   // the last line counts too
    const PitchCensus c = takePitchCensus(s);
    EXPECT_EQ(c.PitchNoteCounts[93], 2);
    EXPECT_EQ(c.PitchTickSums[93], 80);
    EXPECT_EQ(c.PitchNoteCounts[84], 1);
    EXPECT_EQ(c.PitchNoteCounts[40], 1);
    EXPECT_EQ(c.PitchNoteCounts[0], 1);
    EXPECT_EQ(c.PitchTickSums[0], 64);
    EXPECT_EQ(c.LowestPitchIndex, 40);
    EXPECT_EQ(c.HighestPitchIndex, 93);
    // The rest lies outside 40..93: shares of the notes only.
    EXPECT_EQ(c.TotalTicks, 32 + 16 + 48 + 8);
}

TEST(PitchCensus, KindThirtyAtIndexZeroBringsTheRestsIntoTheTotal) {
    Score s = emptyPiece();
    addElement(s, 1, 16, 93, 32);
    addElement(s, 1, 31, 0, 64);
    addElement(s, 2, 30, 0, 16);
    const PitchCensus c = takePitchCensus(s);
    EXPECT_EQ(c.LowestPitchIndex, 0);
    EXPECT_EQ(c.PitchNoteCounts[0], 2);
    EXPECT_EQ(c.TotalTicks, 32 + 64 + 16);
}

TEST(PitchCensus, NothingCountedLeavesTheStartValuesAndNoTicks) {
    Score s = emptyPiece();
    addElement(s, 1, 31, 0, 64);
    const PitchCensus c = takePitchCensus(s);
    EXPECT_EQ(c.LowestPitchIndex, 229);
    EXPECT_EQ(c.HighestPitchIndex, 1);
    EXPECT_EQ(c.TotalTicks, 0);
    EXPECT_EQ(takePitchCensus(Score{}).TotalTicks, 0);  // no piece open
}

TEST(PitchCensus, ForeignValuesStayInsideTheTables) {
    Score s = emptyPiece();
    addElement(s, 1, 16, 230, 32);  // beyond the frequency table
    addElement(s, 1, 16, 255, 32);
    addElement(s, 1, 16, 229, 10);
    // A count past the element slots reads only the slots there are.
    s.line(2).Count = 255;
    s.line(2).Elements[61] = ElementRecord{};
    s.line(2).Elements[61].Kind = 20;
    s.line(2).Elements[61].PitchIndex = 100;
    const PitchCensus c = takePitchCensus(s);
    EXPECT_EQ(c.PitchNoteCounts[229], 1);
    EXPECT_EQ(c.HighestPitchIndex, 229);
    EXPECT_EQ(c.PitchNoteCounts[100], 1);
    EXPECT_EQ(c.TotalTicks, 10);
}

}  // namespace
}  // namespace zelmor
