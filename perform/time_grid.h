#pragma once

// The time grid a passage is played on: where each of its ticks begins, in samples of the
// rendered sound and in milliseconds of a MIDI play. Kept free of everything else, so
// whatever mixes sound can place its notes by it.

#include <cstdint>

#include "model/durations.h"

namespace zelmor {

inline constexpr int kSampleRate = 44100;

// The metronome counts unit notes (4: quarters) a minute, and a tick is
// 1/kTicksPerWholeNote of a whole note: the two lengths below are the one tick in the two
// units it is heard in.

// Samples per tick at a metronome value for a unit note, in single precision; 0 for a
// tempo of 0.
float samplesPerTick(int metronome, int unitNote);
// Milliseconds per tick at a metronome value for a unit note, as a MIDI play waits them,
// exactly (a whole number of them would put the passage off its tempo); 0 for a tempo of
// 0 or less.
double tickMilliseconds(int metronome, int unitNote);

// A passage's time grid: the length of a tick moves linearly from the entry tempo's to the
// exit tempo's over the passage, each tick SamplesPerTickStep samples longer than the one
// before it, so that the time slides within a note as between notes.
struct TimeGrid {
    float SamplesPerTick = 0;
    float SamplesPerTickStep = 0;
    // The sample (counted from 1) where tick T (counted from 0) begins:
    //   R(SamplesPerTick × T) + R(T × (T − 1) / 2 × SamplesPerTickStep) + 1.
    std::int64_t position(std::int64_t tick) const;
    // Milliseconds from the passage's start to where tick T begins: the same sum, not
    // rounded to a whole sample.
    double milliseconds(std::int64_t tick) const;
};

}  // namespace zelmor
