#pragma once

// The pitch a sound is heard at, measured by the tests on their own (not with the
// estimator the recordings are made with): from the tops of the partials' spectral peaks.

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace zelmor::test {

inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> wl = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= wl) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The fundamental frequency that the partials of `x` imply: each of the first six partials
// (below 8 kHz) is found as the peak of the Hann-windowed spectrum within `window` cents (40 unless told) of
// its multiple of `expected` (on a zero-padded spectrum, then by golden-section search on the spectrum
// computed at any frequency); its frequency over its number counts with its power. A partial whose peak is
// not inside its range (another note's partial leaking in) is left out. So neither a weak first partial nor
// one out of line with the others decides the pitch alone.
inline double measuredFundamental(const std::vector<double>& x, double expected, double window = 40) {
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
    double sum = 0, weighted = 0;
    for (int h = 1; h <= 6 && h * expected < 8000; ++h) {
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
        const double peak = std::max(p1, p2);
        sum += peak;
        weighted += peak * (a + b) / 2 / h;
    }
    return sum > 0 ? weighted / sum : 0;
}

}  // namespace zelmor::test
