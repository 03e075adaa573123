#pragma once

// The pitch a recording sounds at, as the recordings are tuned and as their test measures
// them: sample by sample along the sound (trackFundamental), so that a glide or a vibrato
// shows where it happens, and over a note's span at the tops of the partials' spectral
// peaks (fundamentalAtPeaks).

#include <cstddef>
#include <vector>

namespace zelmor {

// A spectrum is taken over at most a quarter of this many samples, zero-padded to four
// times their number.
inline constexpr std::size_t kPitchEstimateFft = 131072;

// The fundamental frequency that the partials of `samples` imply, each of the first six
// (below 8 kHz) by the top of its spectral peak within 40 cents of its multiple of
// `expected`, weighted by the peak's power: where a partial holds two close sounds (a
// layered sample) the stronger one counts, as it is heard. At most a quarter of
// kPitchEstimateFft samples are used.
double fundamentalAtPeaks(const std::vector<double>& samples, double expected);
// How far those partials disagree: the power-weighted spread (cents) of the fundamentals
// they imply. A sound of one sample has harmonic partials and a spread near 0.
double partialSpread(const std::vector<double>& samples, double expected);

// The fundamental of a sound at every sample: its frequency and its level (the amplitude
// of the partials followed together, in the units of the samples).
inline constexpr int kTrackedPartials = 6;
struct FundamentalTrack {
    std::vector<double> hz;
    std::vector<double> level;
};

// Follows the fundamental that lies near `reference` (Hz, one value per sample, or a
// single value for the whole sound) within about a third of its frequency. Each of the
// first partials (up to kTrackedPartials, below 5 kHz) is shifted down by its multiple
// of the reference and low-passed so that only its own neighbourhood is left; its phase
// advance over its number is the fundamental's frequency. The partials are weighted by
// their power, so a weak or beating fundamental does not throw the track about, and no
// partial can be taken for another (no octave errors). `slowestHz` is the lowest
// frequency the reference takes.
FundamentalTrack trackFundamental(const float* samples, std::size_t count,
                                  const std::vector<double>& reference, double slowestHz);

// The mean frequency of the fundamental near `expected` over each frame of `frame`
// samples of `samples` (the phase it gains over the frame divided by the frame's length).
std::vector<double> framePitches(const std::vector<double>& samples, double expected, std::size_t frame);

}  // namespace zelmor
