#pragma once

// The pitch a recording sounds at, as the recordings are tuned and as their test measures
// them.

#include <cstddef>
#include <vector>

namespace zelmor {

// The largest window, zero-padded to this many samples for the spectrum.
inline constexpr std::size_t kPitchEstimateFft = 131072;

// The fundamental frequency near `expected` of `samples` under a Hann window of their
// length (at most kPitchEstimateFft, at 44,100 Hz).
double fundamentalNear(const std::vector<double>& samples, double expected);

}  // namespace zelmor
