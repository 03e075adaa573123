#pragma once

// The pitch a sound is heard at, measured by the tests on their own (not with the
// estimator the recordings are made with): from the tops of the partials' spectral peaks.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

#include "tools/fft.h"

namespace zelmor::test {

// Whether partial `h` of a note at `expected` Hz, looked for within `window` cents over a
// span of `n` samples, shares its place with a partial of one of the `ringing` notes (the
// earlier notes still sounding under it): their spectral peaks (each two bins wide either
// side on a Hann window) would merge, and the other note's partial would be measured.
inline bool sharesItsPlace(int h, double expected, double window, std::size_t n,
                           const std::vector<double>& ringing) {
    const double reach =
        h * expected * (std::pow(2.0, window / 1200.0) - 1) + 2 * 44100.0 / static_cast<double>(n);
    for (double other : ringing)
        for (int m = 1; m * other < 9000; ++m)
            if (std::abs(m * other - h * expected) < reach) return true;
    return false;
}

// A partial of a note: its number, its frequency and its power.
struct PartialPeak {
    int number;
    double hz, power;
};

// The first six partials of `x` (below 8 kHz), each found as the peak of the Hann-windowed spectrum within
// `window` cents of its multiple of `expected` (on a zero-padded spectrum, then by golden-section search on
// the spectrum computed at any frequency). A partial whose peak is not inside its range (another note's
// partial leaking in) is left out, and so is one that shares its place with a partial of a `ringing` note.
inline std::vector<PartialPeak> partialPeaks(const std::vector<double>& x, double expected, double window,
                                             const std::vector<double>& ringing) {
    const std::size_t n = x.size();
    double mean = 0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(n);
    std::vector<double> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = (x[i] - mean) *
               (0.5 - 0.5 * std::cos(2 * M_PI * (static_cast<double>(i) + 0.5) / static_cast<double>(n)));
    const auto power = [&](double f) {
        const double step = 2 * M_PI * f / 44100.0;
        const double c = std::cos(step), s = std::sin(step);
        double re = 0, im = 0, cr = 1, ci = 0;
        for (std::size_t i = 0; i < n; ++i) {
            re += w[i] * cr;
            im -= w[i] * ci;
            const double nr = cr * c - ci * s;
            ci = cr * s + ci * c;
            cr = nr;
            if ((i & 1023) == 1023) {  // keep the rotating phasor on the unit circle
                const double m = std::hypot(cr, ci);
                cr /= m, ci /= m;
            }
        }
        return re * re + im * im;
    };
    std::size_t size = 1;
    while (size < 4 * n) size <<= 1;
    std::vector<std::complex<double>> spectrum(size);
    for (std::size_t i = 0; i < n; ++i) spectrum[i] = w[i];
    fft(spectrum);
    const double bin = 44100.0 / static_cast<double>(size);
    std::vector<PartialPeak> peaks;
    for (int h = 1; h <= 6 && h * expected < 8000; ++h) {
        if (sharesItsPlace(h, expected, window, n, ringing)) continue;
        const auto lo = static_cast<std::size_t>(h * expected * std::pow(2.0, -window / 1200.0) / bin);
        const auto hi = static_cast<std::size_t>(h * expected * std::pow(2.0, window / 1200.0) / bin) + 1;
        std::size_t k = lo;
        for (std::size_t i = lo; i <= hi; ++i)
            if (std::norm(spectrum[i]) > std::norm(spectrum[k])) k = i;
        if (k == lo || k == hi) continue;
        double a = static_cast<double>(k - 1) * bin, b = static_cast<double>(k + 1) * bin;
        const double g = (std::sqrt(5.0) - 1) / 2;
        double c1 = b - g * (b - a), c2 = a + g * (b - a);
        double p1 = power(c1), p2 = power(c2);
        while (b - a > expected * 1e-6) {
            if (p1 > p2) {
                b = c2, c2 = c1, p2 = p1;
                c1 = b - g * (b - a), p1 = power(c1);
            } else {
                a = c1, c1 = c2, p1 = p2;
                c2 = a + g * (b - a), p2 = power(c2);
            }
        }
        peaks.push_back({h, (a + b) / 2, std::max(p1, p2)});
    }
    // Where every partial shares its place, they are all measured as they are.
    if (peaks.empty() && !ringing.empty()) return partialPeaks(x, expected, window, {});
    return peaks;
}

// The fundamental frequency that the partials of `x` imply: each partial's frequency over its number counts
// with its power, so neither a weak first partial nor one out of line with the others decides the pitch
// alone. `window` is 40 cents unless told.
inline double measuredFundamental(const std::vector<double>& x, double expected, double window = 40,
                                  const std::vector<double>& ringing = {}) {
    double sum = 0, weighted = 0;
    for (const PartialPeak& p : partialPeaks(x, expected, window, ringing)) {
        sum += p.power;
        weighted += p.power * p.hz / p.number;
    }
    return sum > 0 ? weighted / sum : 0;
}

// The fundamental that the strongest partial alone implies, by the frequency it has over the whole of `x`
// (the top of its spectral peak there): where the partials of a note disagree, the one heard loudest may
// give another pitch than their sum.
inline double strongestPartialFundamental(const std::vector<double>& x, double expected,
                                          const std::vector<double>& ringing = {}) {
    const std::vector<PartialPeak> peaks = partialPeaks(x, expected, 40, ringing);
    if (peaks.empty()) return 0;
    const auto top =
        std::max_element(peaks.begin(), peaks.end(),
                         [](const PartialPeak& a, const PartialPeak& b) { return a.power < b.power; });
    return top->hz / top->number;
}

}  // namespace zelmor::test
