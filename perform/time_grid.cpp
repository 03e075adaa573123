/*
 * Converts metronome settings into tick lengths, and places the ticks of a passage whose tick
 * length grows by a fixed step, in samples and in milliseconds.
 */
#include "perform/time_grid.h"

#include <cmath>

namespace zelmor {

namespace {
// nearbyint follows the current rounding mode, which by default sends halves to even: 2.5 gives 2
// and 3.5 gives 4.
std::int64_t roundEven(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }
}  // namespace

float samplesPerTick(int metronome, int unitNote) {
    if (metronome <= 0) return 0.0f;
    return static_cast<float>(60.0 / metronome * unitNote / kTicksPerWholeNote * kSampleRate);
}

double tickMilliseconds(int metronome, int unitNote) {
    if (metronome <= 0) return 0;
    return 60000.0 / metronome / kTicksPerWholeNote * unitNote;
}

std::int64_t TimeGrid::position(std::int64_t tick) const {
    const double t = static_cast<double>(tick);
    // The two terms are rounded separately, so the sum can differ by one from rounding the exact
    // total. Tick 0 lands on sample 1.
    return roundEven(static_cast<double>(SamplesPerTick) * t) +
           roundEven(t * (t - 1) / 2.0 * static_cast<double>(SamplesPerTickStep)) + 1;
}

double TimeGrid::milliseconds(std::int64_t tick) const {
    const double t = static_cast<double>(tick);
    const double samples =
        static_cast<double>(SamplesPerTick) * t + t * (t - 1) / 2.0 * static_cast<double>(SamplesPerTickStep);
    return samples * 1000.0 / kSampleRate;
}

}  // namespace zelmor
