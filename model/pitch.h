#pragma once

// Pitch in the 53-koma octave: the tables that turn a staff position and an
// accidental into a koma pitch index and a frequency, and the derivation of every
// element's PitchIndex and DurationTicks when a line is stored.

#include <array>
#include <cstdint>
#include <optional>

#include "model/records.h"
#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

constexpr int kStaffPositions = 29;  // positions 1 (highest) .. 29 (lowest)
constexpr int kStaffSteps = 14;      // StaffFrequencyTable: -14 .. +14 komas
constexpr int kPitchSteps = 8;       // PitchTable: -8 .. +8 komas
constexpr int kNaturalSign = 15;     // AccidentalKoma of a natural sign

// Built once at start-up, in the order the member functions are listed, and read
// only afterwards.
struct PitchTables {
    // Hz per koma pitch index 0..229; 230..255 stay 0.
    std::array<float, 256> KomaFrequencyTable{};
    // [p][j + 14]; row 0 unused. Only column j = 0 is read; rows 26..29 hold it alone.
    std::array<std::array<float, 2 * kStaffSteps + 1>, kStaffPositions + 1> StaffFrequencyTable{};
    // [p][k + 8]: the koma pitch index of position p raised by k komas; row 0 unused.
    std::array<std::array<std::int16_t, 2 * kPitchSteps + 1>, kStaffPositions + 1> PitchTable{};

    void BuildStaffFrequencyTable();
    void BuildStaffKomaTable();
    void BuildKomaFrequencyTable();

    // All three, in the start-up order.
    static PitchTables built();

    // p in 1..29, j in -14..+14.
    float staffFrequency(int p, int j) const { return StaffFrequencyTable[p][j + kStaffSteps]; }
    // p in 1..29, k in -8..+8.
    int pitchIndex(int p, int k) const { return PitchTable[p][k + kPitchSteps]; }
};

// Target frequency factor of a third-koma variant -1, 0, +1: the WAV rendering and the
// MIDI bends both tune a note by it.
double variantFactor(int variant);

// The note value (8, 16, 32 or 64) of beam-group member `secim`, read from the
// beam-join codes; 0 when the codes give no value. Shows nothing.
int beamNoteValue(const LineRecord& line, int secim);

// The ticks of the three members of a triplet of notes of `noteValue` (1 a whole note ..
// 64): together two notes of the value, beamed or not, shared as evenly as whole ticks
// allow (eighths 11, 10, 11; quarters 21, 22, 21). Nothing for a value no note has.
std::optional<std::array<int, 3>> tripletShares(int noteValue);

// The same, for the store path: codes that give no value show "süre hatası" and
// count as an eighth.
int surebul(const LineRecord& line, int secim, Dialogs& dialogs);

// Derives PitchIndex and DurationTicks of every element of `line` from what is written,
// with the piece's own key signature `userKey`; a beam group whose codes give no value
// shows "süre hatası".
void derivePitchAndDuration(LineRecord& line, const UserKeySignature& userKey, const PitchTables& tables,
                            Dialogs& dialogs);

// Derives them for CurrentLine, then stores CurrentLine as line `lineNumber` (1..126) of
// LineTable.
void ses(Score& score, int lineNumber, const PitchTables& tables, Dialogs& dialogs);

}  // namespace zelmor
