// The degree tables: MIDI note and pitch bend of every degree and third-koma variant.

#include "midi/degree_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelmor::testing {
namespace {

TEST(DegreeTables, KnownDegrees) {
    const DegreeTables t = DegreeTables::built();
    struct Case {
        int degree, note;
        double komas;
    };
    // Top, A 440, one whole period, its note boundaries, the bottom.
    for (const Case& c : std::vector<Case>{{1, 90, -1},
                                           {2, 90, -2},
                                           {3, 89, 1.5},
                                           {78, 72, 2},
                                           {82, 72, -2},
                                           {83, 71, 1},
                                           {87, 70, 1.5},
                                           {93, 69, 0},
                                           {130, 61, -1.5},
                                           {131, 60, 2},
                                           {146, 57, 0},
                                           {251, 33, 1},
                                           {280, 27, -1.5},
                                           {281, 26, 2}}) {
        EXPECT_EQ(t.DrcMidi[c.degree], c.note) << c.degree;
        EXPECT_EQ(degreeNote(c.degree).komas, c.komas) << c.degree;
    }
    EXPECT_EQ(t.bend(93, -1), 7889);
    EXPECT_EQ(t.bend(93, 0), 8192);
    EXPECT_EQ(t.bend(93, 1), 8495);
    EXPECT_EQ(t.bend(281, 0), std::nearbyint((2 * 64 / 9.0 + 64) * 128));
}

TEST(DegreeTables, EveryDegreeWithinRangeAndOneKomaApart) {
    const DegreeTables t = DegreeTables::built();
    int lowest = 1 << 20, highest = 0;
    for (int d = 1; d <= 281; ++d) {
        EXPECT_GE(t.DrcMidi[d], 26);
        EXPECT_LE(t.DrcMidi[d], 90);
        for (int k = -1; k <= 1; ++k) {
            lowest = std::min<int>(lowest, t.bend(d, k));
            highest = std::max<int>(highest, t.bend(d, k));
        }
        if (d > 1) {
            // Each degree sounds lower than the one before it: one koma of 2/9 semitone, or
            // a half koma more or less where a semitone's edge falls between two degrees.
            const double komas = ((t.DrcMidi[d - 1] - t.DrcMidi[d]) * 100.0 +
                                  (t.bend(d - 1, 0) - t.bend(d, 0)) * 200.0 / 8192) /
                                 (200.0 / 9);
            const double halves = std::round(komas * 2);
            EXPECT_NEAR(komas, halves / 2, 0.002) << d;
            EXPECT_TRUE(halves >= 1 && halves <= 3) << d;
            // The third-koma variants sit a third of a koma either side.
            EXPECT_NEAR((t.bend(d, 1) - t.bend(d, 0)) * 9.0 / 8192, 1 / 3.0, 0.001) << d;
        }
        if (d > 53) {
            EXPECT_EQ(t.DrcMidi[d], t.DrcMidi[d - 53] - 12) << d;
            EXPECT_EQ(t.bend(d, 1), t.bend(d - 53, 1)) << d;
        }
    }
    EXPECT_EQ(lowest, 6068);
    EXPECT_EQ(highest, 10316);
}

}  // namespace
}  // namespace zelmor::testing
