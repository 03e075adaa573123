#pragma once

// The discrete Fourier transform, shared by the pitch estimator the recordings are tuned
// with and by the tests that measure pitch on their own.

#include <complex>
#include <vector>

namespace zelmor {

// Transforms `a` in place (forward, unscaled); its size is a power of two.
void fft(std::vector<std::complex<double>>& a);

}  // namespace zelmor
