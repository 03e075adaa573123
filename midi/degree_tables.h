#pragma once

// The degree tables of the MIDI player: each of the 281 degrees (koma pitch index plus
// transposition) mapped to a MIDI note and, for each third-koma variant, to the pitch
// bend that moves the note to the degree's own pitch. One koma is 8192 / 9 bend units,
// i.e. 2/9 of a semitone with a bend range of two semitones.

#include <array>
#include <cstdint>

namespace zelmor {

constexpr int kFirstDegree = 1, kLastDegree = 281;
constexpr int kBendCentre = 8192;

struct DegreeTables {
    std::array<std::int16_t, kLastDegree + 1> DrcMidi{};                 // [degree]
    std::array<std::array<std::int16_t, 3>, kLastDegree + 1> DrcBend{};  // [degree][variant + 1]

    void DrcToMidi();
    void DrcToBender();
    int bend(int degree, int variant) const { return DrcBend[degree][variant + 1]; }

    static DegreeTables built() {
        DegreeTables t;
        t.DrcToMidi();
        t.DrcToBender();
        return t;
    }
};

// The MIDI note of a degree and its distance from that note's equal-tempered pitch, in
// komas (−2 .. +2 in halves; positive is above the note).
struct DegreeNote {
    int note = 0;
    double komas = 0;
};
DegreeNote degreeNote(int degree);

}  // namespace zelmor
