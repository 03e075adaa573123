#include "tools/pitch_estimate.h"

#include <cmath>
#include <complex>
#include <utility>

namespace zelmor {
namespace {

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * M_PI / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < len / 2; ++k, w *= wl) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

double fundamentalNear(const std::vector<double>& samples, double expected) {
    const std::size_t span = samples.size();
    std::vector<std::complex<double>> a(kPitchEstimateFft);
    for (std::size_t i = 0; i < span; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(span));
        a[i] = w * samples[i];
    }
    fft(a);
    const double bin = 44100.0 / static_cast<double>(kPitchEstimateFft);
    // Each of the first six partials gives the fundamental as its frequency over its
    // number: the power-weighted mean over 40 cents either side of its strongest bin
    // (within 60 cents of where it belongs). The strong partials of a note whose
    // fundamental is weak, or that wavers, carry the estimate.
    double sum = 0, weighted = 0;
    for (int h = 1; h <= 6 && h * expected < 20000; ++h) {
        const double want = h * expected;
        const auto lo = static_cast<std::size_t>(want * std::pow(2.0, -60 / 1200.0) / bin);
        const auto hi = static_cast<std::size_t>(want * std::pow(2.0, 60 / 1200.0) / bin) + 1;
        std::size_t k = lo;
        for (std::size_t i = lo; i <= hi; ++i)
            if (std::norm(a[i]) > std::norm(a[k])) k = i;
        const auto first = static_cast<std::size_t>(static_cast<double>(k) * std::pow(2.0, -40 / 1200.0));
        const auto last = static_cast<std::size_t>(static_cast<double>(k) * std::pow(2.0, 40 / 1200.0)) + 1;
        double power = 0, at = 0;
        for (std::size_t i = first; i <= last; ++i) {
            power += std::norm(a[i]);
            at += std::norm(a[i]) * static_cast<double>(i);
        }
        if (power <= 0) continue;
        sum += power;
        weighted += power * (at / power * bin / h);
    }
    return sum > 0 ? weighted / sum : 0;
}

}  // namespace zelmor
