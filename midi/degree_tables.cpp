#include "midi/degree_tables.h"

#include <algorithm>
#include <cmath>

namespace zelmor {
namespace {

// One period of 53 degrees, from degree 78 down in pitch: each note with its degrees'
// offsets in turn. A note spans five degrees where a koma lies on it, four where its
// pitch falls between two komas.
struct NoteSpan {
    int note;
    int count;
    double first;  // offset of the first degree; the next ones are one koma lower each
};
constexpr std::array<NoteSpan, 12> kPeriod{{{72, 5, 2},
                                            {71, 4, 1},
                                            {70, 4, 1.5},
                                            {69, 5, 2},
                                            {68, 4, 1.5},
                                            {67, 5, 2},
                                            {66, 4, 1},
                                            {65, 4, 1.5},
                                            {64, 5, 2},
                                            {63, 4, 1.5},
                                            {62, 5, 2},
                                            {61, 4, 1.5}}};
constexpr int kPeriodStart = 78, kPeriodLength = 53;
constexpr int kLowestKoma = 229;         // the last entry of the koma frequency table
constexpr double kBendRangeCents = 200;  // a full bend either way: two semitones

}  // namespace

DegreeNote degreeNote(int degree) {
    const int from = degree - kPeriodStart;
    const int periods = from >= 0 ? from / kPeriodLength : -((-from + kPeriodLength - 1) / kPeriodLength);
    int r = from - periods * kPeriodLength;
    for (const NoteSpan& s : kPeriod) {
        if (r < s.count) return {s.note - 12 * periods, s.first - r};
        r -= s.count;
    }
    return {};  // not reached: the spans fill the period
}

void DegreeTables::DrcToMidi() {
    for (int d = kFirstDegree; d <= kLastDegree; ++d)
        DrcMidi[d] = static_cast<std::int16_t>(degreeNote(d).note);
}

double degreeFrequency(const PitchTables& pitch, int degree, int variant) {
    int octaves = 0;
    while (degree > kLowestKoma) degree -= 53, ++octaves;
    return pitch.KomaFrequencyTable[static_cast<std::size_t>(degree)] * variantFactor(variant) /
           std::ldexp(1.0, octaves);
}

void DegreeTables::DrcToBender(const PitchTables& pitch) {
    for (int d = kFirstDegree; d <= kLastDegree; ++d) {
        const double equal = 440 * std::pow(2.0, (DrcMidi[d] - 69) / 12.0);
        for (int k = -1; k <= 1; ++k) {
            const double cents = 1200 * std::log2(degreeFrequency(pitch, d, k) / equal);
            const double bend = std::nearbyint(kBendCentre + cents * kBendCentre / kBendRangeCents);
            DrcBend[d][k + 1] = static_cast<std::int16_t>(std::clamp(bend, 0.0, 16383.0));
        }
    }
}

}  // namespace zelmor
