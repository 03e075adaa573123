#pragma once

// How the notes of the stored lines spread over the koma pitch indexes: a count and a
// tick sum per index, taken from the derived fields each line got when it was stored.

#include <array>
#include <cstdint>

#include "model/score.h"

namespace zelmor {

constexpr int kCensusIndexes = 230;  // koma pitch indexes 0..229

struct PitchCensus {
    // Index 0 also holds the rests.
    std::array<std::int32_t, kCensusIndexes> PitchNoteCounts{};
    std::array<std::int32_t, kCensusIndexes> PitchTickSums{};
    std::int16_t LowestPitchIndex = 229;
    std::int16_t HighestPitchIndex = 1;
    // The tick sums over LowestPitchIndex..HighestPitchIndex: the base of the shares.
    std::int32_t TotalTicks = 0;
    // Notes on the staff (kinds 1..29) whose line carries no derived pitch: a line
    // written but never stored with "Kaydet".
    std::int32_t NotesWithoutPitch = 0;
};

// Counts every note (kinds 1..30) at its pitch index and every rest (kind 31) at index
// 0 over lines 1..126 of LineTable. A pitch index beyond the frequency table (from a
// foreign file) is not counted. No piece: an empty census.
PitchCensus takePitchCensus(const Score& score);

}  // namespace zelmor
