#include "tools/pitch_estimate.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

#include "tools/fft.h"

namespace zelmor {
namespace {

// The first partials' peaks: the fundamental each implies and its power.
std::vector<std::pair<double, double>> partialPeaks(const std::vector<double>& samples, double expected) {
    const std::size_t span = std::min(samples.size(), kPitchEstimateFft / 4);
    std::size_t size = 1;
    while (size < 4 * span) size <<= 1;
    std::vector<std::complex<double>> a(size);
    for (std::size_t i = 0; i < span; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(span));
        a[i] = w * samples[i];
    }
    fft(a);
    const double bin = 44100.0 / static_cast<double>(size);
    std::vector<std::pair<double, double>> peaks;
    for (int h = 1; h <= 6 && h * expected < 8000; ++h) {
        const auto lo = static_cast<std::size_t>(h * expected * std::pow(2.0, -40 / 1200.0) / bin);
        const auto hi = static_cast<std::size_t>(h * expected * std::pow(2.0, 40 / 1200.0) / bin) + 1;
        std::size_t k = lo;
        for (std::size_t i = lo; i <= hi; ++i)
            if (std::norm(a[i]) > std::norm(a[k])) k = i;
        if (k == lo || k == hi || std::norm(a[k]) <= 0) continue;
        // The top of the peak as a parabola through the logarithms of three bins.
        const double l = std::log(std::norm(a[k - 1])), c = std::log(std::norm(a[k])),
                     r = std::log(std::norm(a[k + 1]));
        const double den = l - 2 * c + r;
        const double shift = den < 0 ? 0.5 * (l - r) / den : 0;
        peaks.emplace_back((static_cast<double>(k) + shift) * bin / h, std::norm(a[k]));
    }
    return peaks;
}

}  // namespace

double fundamentalAtPeaks(const std::vector<double>& samples, double expected) {
    double sum = 0, weighted = 0;
    for (const auto& [hz, power] : partialPeaks(samples, expected)) {
        sum += power;
        weighted += power * hz;
    }
    return sum > 0 ? weighted / sum : 0;
}

double partialSpread(const std::vector<double>& samples, double expected) {
    const auto peaks = partialPeaks(samples, expected);
    double sum = 0, mean = 0, spread = 0;
    for (const auto& [hz, power] : peaks) sum += power, mean += power * 1200 * std::log2(hz / expected);
    if (sum <= 0) return 1e9;
    mean /= sum;
    for (const auto& [hz, power] : peaks)
        spread += power * std::pow(1200 * std::log2(hz / expected) - mean, 2);
    return std::sqrt(spread / sum);
}

}  // namespace zelmor

namespace zelmor {
namespace {

constexpr double kRate = 44100.0;

// A centred moving average of odd length `m` in place; near the ends it averages what
// there is.
void movingAverage(std::vector<std::complex<double>>& y, std::size_t m) {
    const std::size_t n = y.size(), half = m / 2;
    std::vector<std::complex<double>> prefix(n + 1);
    for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + y[i];
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = i >= half ? i - half : 0, to = std::min(n, i + half + 1);
        y[i] = (prefix[to] - prefix[from]) / static_cast<double>(to - from);
    }
}

}  // namespace

FundamentalTrack trackFundamental(const float* samples, std::size_t count,
                                  const std::vector<double>& reference, double slowestHz) {
    FundamentalTrack track;
    if (count < 3 || reference.empty() || slowestHz <= 0) return track;
    const bool constant = reference.size() != count;
    const auto referenceAt = [&](std::size_t i) { return constant ? reference[0] : reference[i]; };
    double highest = 0;
    for (double r : reference) highest = std::max(highest, r);
    // Two moving averages of two periods each: their zeros fall on the neighbouring
    // partials as they lie after the shift (whole multiples of the fundamental away) and
    // on the mirror image.
    auto m = static_cast<std::size_t>(std::lround(2 * kRate / slowestHz));
    m |= 1;
    // The frequency is read every `step` samples and drawn straight between.
    constexpr std::size_t step = 8;
    const std::size_t points = (count - 1) / step + 1;
    // Per partial and point: the fundamental it implies and its power.
    std::vector<std::vector<double>> implied, power;
    std::vector<std::complex<double>> y(count);
    for (int h = 1; h <= kTrackedPartials && h * highest < 5000; ++h) {
        if (constant) {
            // A turning pointer, put back on the unit circle now and then.
            const std::complex<double> turn = std::polar(1.0, -2 * M_PI * h * reference[0] / kRate);
            std::complex<double> at = 1;
            for (std::size_t i = 0; i < count; ++i) {
                y[i] = static_cast<double>(samples[i]) * at;
                at *= turn;
                if ((i & 1023) == 1023) at /= std::abs(at);
            }
        } else {
            double phase = 0;
            for (std::size_t i = 0; i < count; ++i) {
                y[i] = static_cast<double>(samples[i]) * std::polar(1.0, -phase);
                phase += 2 * M_PI * h * reference[i] / kRate;
                if (phase > 2 * M_PI) phase -= 2 * M_PI;
            }
        }
        movingAverage(y, m);
        movingAverage(y, m);
        implied.emplace_back(points);
        power.emplace_back(points);
        for (std::size_t k = 0; k < points; ++k) {
            const std::size_t i = k * step;
            const std::size_t a = i > 0 ? i - 1 : i, b = i + 1 < count ? i + 1 : i;
            const double turn = std::arg(y[b] * std::conj(y[a])) / static_cast<double>(b - a);
            implied.back()[k] = referenceAt(i) + turn * kRate / (2 * M_PI * h);
            power.back()[k] = std::norm(y[i]);
        }
    }
    // The partials vote with their power: a weak or beating first partial does not
    // throw the track about.
    std::vector<double> pitch(points), total(points);
    for (std::size_t k = 0; k < points; ++k) {
        double weighted = 0;
        for (std::size_t h = 0; h < implied.size(); ++h) {
            weighted += power[h][k] * implied[h][k];
            total[k] += power[h][k];
        }
        pitch[k] = total[k] > 0 ? weighted / total[k] : referenceAt(k * step);
    }
    track.hz.resize(count);
    track.level.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t k = i / step;
        const std::size_t k1 = std::min(k + 1, points - 1);
        const double t = static_cast<double>(i - k * step) / step;
        track.hz[i] = pitch[k] + t * (pitch[k1] - pitch[k]);
        track.level[i] = 2 * std::sqrt(total[k] + t * (total[k1] - total[k]));
    }
    return track;
}

std::vector<double> framePitches(const std::vector<double>& samples, double expected, std::size_t frame) {
    const std::vector<float> s(samples.begin(), samples.end());
    const FundamentalTrack t = trackFundamental(s.data(), s.size(), {expected}, expected);
    std::vector<double> out;
    for (std::size_t from = 0; frame > 0 && from + frame <= t.hz.size(); from += frame) {
        double sum = 0;
        for (std::size_t i = from; i < from + frame; ++i) sum += t.hz[i];
        out.push_back(sum / static_cast<double>(frame));
    }
    return out;
}

}  // namespace zelmor
