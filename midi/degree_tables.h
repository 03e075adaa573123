#pragma once

// The degree tables of the MIDI player: each of the 281 degrees (koma pitch index plus
// transposition) mapped to a MIDI note and, for each third-koma variant, to the pitch
// bend that moves the note to the degree's own pitch. The bend is taken from the koma
// frequency table the WAV rendering uses, so a written note sounds at one pitch whichever
// way it is played; the bend range is the General MIDI default of two semitones.

#include <array>
#include <cstdint>

#include "model/pitch.h"

namespace zelmor {

constexpr int kFirstDegree = 1, kLastDegree = 281;
constexpr int kBendCentre = 8192;

struct DegreeTables {
    std::array<std::int16_t, kLastDegree + 1> DrcMidi{};                 // [degree]
    std::array<std::array<std::int16_t, 3>, kLastDegree + 1> DrcBend{};  // [degree][variant + 1]

    void DrcToMidi();
    void DrcToBender(const PitchTables& pitch);  // after DrcToMidi: bends from its notes
    int bend(int degree, int variant) const { return DrcBend[degree][variant + 1]; }

    static DegreeTables built() {
        DegreeTables t;
        t.DrcToMidi();
        t.DrcToBender(PitchTables::built());
        return t;
    }
};

// The MIDI note of a degree and its distance from that note's equal-tempered pitch, in
// komas of 2/9 semitone (−2 .. +2 in halves; positive is above the note). Only the note
// is played; the koma table places the degree exactly.
struct DegreeNote {
    int note = 0;
    double komas = 0;
};
DegreeNote degreeNote(int degree);

// The frequency of a degree and third-koma variant: its koma's entry of the frequency
// table, and below the table's lowest koma an octave under the koma 53 degrees higher.
double degreeFrequency(const PitchTables& pitch, int degree, int variant);

}  // namespace zelmor
