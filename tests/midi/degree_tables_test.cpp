// The degree tables: MIDI note and pitch bend of every degree and third-koma variant, and
// the pitch they sound at against the one the WAV rendering gives the same degree.

#include "midi/degree_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "midi/midi_out.h"
#include "model/pitch.h"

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
    // A is the koma table's 440 Hz: no bend; its variants a third of a true koma
    // (7.55 cents) either side.
    EXPECT_EQ(t.bend(93, -1), 7883);
    EXPECT_EQ(t.bend(93, 0), 8192);
    EXPECT_EQ(t.bend(93, 1), 8501);
    EXPECT_EQ(t.bend(281, 0), 9970);
}

// The pitch a General MIDI synthesizer sounds for a note and a bend sent as two 7-bit
// halves, with the default range of two semitones for a full bend.
double midiFrequency(int note, int bend) {
    const BendBytes b = SplitBend14(bend);
    const int received = b.lsb + b.msb * 128;
    return 440 * std::pow(2.0, (note - 69 + 2.0 * (received - 8192) / 8192) / 12);
}

// The frequency a WAV rendering gives a degree: its koma's entry, the variant's factor;
// the degrees below the table's last koma sound an octave under the koma 53 above them.
double wavFrequency(const PitchTables& pitch, int degree, int variant) {
    const int koma = degree > 229 ? degree - 53 : degree;
    const double octave = degree > 229 ? 0.5 : 1.0;
    return pitch.KomaFrequencyTable[static_cast<std::size_t>(koma)] * variantFactor(variant) * octave;
}

TEST(DegreeTables, EveryDegreeAndVariantSoundsAtItsKomaFrequency) {
    const DegreeTables t = DegreeTables::built();
    const PitchTables pitch = PitchTables::built();
    int pairs = 0;
    double worst = 0;
    for (int d = 1; d <= 281; ++d) {
        // The note numbers stay those of the degree pattern: one period of 53 degrees
        // repeats an octave lower.
        EXPECT_EQ(t.DrcMidi[d], degreeNote(d).note) << d;
        EXPECT_GE(t.DrcMidi[d], 26);
        EXPECT_LE(t.DrcMidi[d], 90);
        if (d > 53) {
            EXPECT_EQ(t.DrcMidi[d], t.DrcMidi[d - 53] - 12) << d;
        }
        for (int k = -1; k <= 1; ++k) {
            ASSERT_GE(t.bend(d, k), 0) << d << " " << k;
            ASSERT_LE(t.bend(d, k), 16383) << d << " " << k;
            const double cents =
                1200 * std::log2(midiFrequency(t.DrcMidi[d], t.bend(d, k)) / wavFrequency(pitch, d, k));
            EXPECT_LT(std::abs(cents), 0.1)
                << "degree " << d << " variant " << k << ": " << cents << " cents";
            worst = std::max(worst, std::abs(cents));
            ++pairs;
        }
    }
    EXPECT_EQ(pairs, 843);
    // Half a bend unit is 0.012 cents: nothing is lost but the rounding.
    EXPECT_LT(worst, 0.013);
}

}  // namespace
}  // namespace zelmor::testing
