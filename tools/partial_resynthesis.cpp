#include "tools/partial_resynthesis.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "tools/pitch_estimate.h"

namespace zelmor {
namespace {

constexpr double kRate = 44100.0;
using Complex = std::complex<double>;

// The fundamental as the track heard it where it is loud enough and near `target`; where
// the note is too quiet to measure, or the track strays more than 400 cents, the last good
// value holds (the first good one before it).
std::vector<double> steadyFundamental(const FundamentalTrack& heard, double target) {
    const std::size_t n = heard.hz.size();
    double loudest = 0;
    for (double l : heard.level) loudest = std::max(loudest, l);
    const double wide = std::pow(2.0, 400.0 / 1200);
    std::vector<double> hz(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double ratio = heard.hz[i] / target;
        if (heard.level[i] > loudest * 1e-3 && ratio < wide && ratio > 1 / wide) hz[i] = heard.hz[i];
    }
    const auto first = std::find_if(hz.begin(), hz.end(), [](double f) { return f > 0; });
    if (first == hz.end()) return std::vector<double>(n, target);
    std::fill(hz.begin(), first, *first);
    for (std::size_t i = 1; i < n; ++i)
        if (hz[i] <= 0) hz[i] = hz[i - 1];
    return hz;
}

// Two centred moving averages of odd length `m` in place (near the ends they average what
// there is): their zeros fall on the neighbouring partials, whole multiples of half the
// fundamental away, when `m` spans two periods.
void lowPass(std::vector<Complex>& y, std::vector<Complex>& prefix, std::size_t m) {
    const std::size_t n = y.size(), half = m / 2;
    prefix.resize(n + 1);
    for (int pass = 0; pass < 2; ++pass) {
        prefix[0] = 0;
        for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + y[i];
        const double whole = 1.0 / static_cast<double>(m);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t from = i >= half ? i - half : 0, to = std::min(n, i + half + 1);
            const double scale = to - from == m ? whole : 1.0 / static_cast<double>(to - from);
            y[i] = (prefix[to] - prefix[from]) * scale;
        }
    }
}

// e^{i·step·j} for j = 0..n−1, by turning a pointer that is put back on the unit circle
// now and then.
void turning(std::vector<Complex>& out, std::size_t n, double step) {
    out.resize(n);
    const Complex turn = std::polar(1.0, step);
    Complex at = 1;
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = at;
        at *= turn;
        if ((i & 1023) == 1023) at = std::polar(1.0, step * static_cast<double>(i + 1));
    }
}

}  // namespace

std::vector<float> holdPartials(const std::vector<float>& sound, double target, std::size_t length,
                                std::size_t steadyFrom) {
    // The smoothing reaches a few periods past each sample: that much of what follows the
    // part kept is read too.
    const auto m = static_cast<std::size_t>(std::lround(2 * kRate / target)) | 1;
    const std::size_t n = std::min(sound.size(), length + 2 * m);
    std::vector<float> out(length, 0.0f);
    if (n < 3 * m) {
        std::copy_n(sound.begin(), std::min(n, length), out.begin());
        return out;
    }
    const FundamentalTrack heard = trackFundamental(sound.data(), n, {target}, target);
    const std::vector<double> hz = steadyFundamental(heard, target);

    // Where the note first reaches half its level: there the partials set off in the
    // phases they had.
    const double loudest = *std::max_element(heard.level.begin(), heard.level.end());
    const auto anchor = static_cast<std::size_t>(
        std::find_if(heard.level.begin(), heard.level.end(), [&](double l) { return l >= loudest / 2; }) -
        heard.level.begin());
    steadyFrom = std::min(steadyFrom, n - 2 * m);

    // e^{−iΦ} along the heard fundamental and e^{iΘ} along the target, and their k-th
    // powers for partial k.
    // The working arrays stay with the thread from one note to the next: filling fresh
    // memory for every note cost as much as the work itself.
    thread_local struct {
        std::vector<Complex> heardTurn, heldTurn, heardK, heldK, carrier, y, prefix, stretchTurn;
        std::vector<double> rest, held;
    } work;
    auto& [heardTurn, heldTurn, heardK, heldK, carrier, y, prefix, stretchTurn, rest, held] = work;
    heardTurn.resize(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        heardTurn[i] = std::polar(1.0, -phase);
        phase = std::fmod(phase + 2 * M_PI * hz[i] / kRate, 2 * M_PI);
    }
    turning(heldTurn, n, 2 * M_PI * target / kRate);
    heardK.assign(heardTurn.begin(), heardTurn.end());
    heldK.assign(heldTurn.begin(), heldTurn.end());
    carrier.resize(n);
    y.resize(n);
    rest.assign(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(n));
    held.assign(n, 0.0);

    // A partial's offset is read from the phase its smoothed band turns by over `lag`
    // samples: a quarter turn at a quarter of the fundamental.
    const auto lag = std::max<std::size_t>(1, static_cast<std::size_t>(kRate / target / 4));
    // Where the partials lie, in cents above their multiples of the fundamental: a stiff
    // string's partials lie higher the higher they are, as the square of their number; the
    // fit c = b·k² over the partials found so far (weighted by their power) says where the
    // next one is looked for.
    double fitAbove = 0, fitBelow = 0, strongest = 0;
    const auto expectedCents = [&](int k) { return fitBelow > 0 ? fitAbove / fitBelow * k * k : 0.0; };
    for (int k = 1;
         k * target * std::pow(2.0, expectedCents(k) / 1200) < std::min(kHighestHeldPartial, 0.45 * kRate);
         ++k) {
        if (k > 1) {
            for (std::size_t i = 0; i < n; ++i) {
                heardK[i] *= heardTurn[i];
                heldK[i] *= heldTurn[i];
            }
        }
        double cents = expectedCents(k), power = 0;
        bool found = false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // A partial well inside the band around its multiple is followed from there.
            double ratio = std::pow(2.0, cents / 1200);
            if (std::abs(k * (ratio - 1) * target) < target / 16) {
                ratio = 1;
                for (std::size_t i = 0; i < n; ++i) {
                    carrier[i] = heardK[i];
                    y[i] = static_cast<double>(sound[i]) * carrier[i];
                }
            } else {
                turning(stretchTurn, n, -2 * M_PI * k * (ratio - 1) * target / kRate);
                for (std::size_t i = 0; i < n; ++i) {
                    carrier[i] = heardK[i] * stretchTurn[i];
                    y[i] = static_cast<double>(sound[i]) * carrier[i];
                }
            }
            lowPass(y, prefix, m);
            Complex turn = 0;
            power = 0;
            for (std::size_t i = steadyFrom; i + lag < n - m; ++i) {
                turn += y[i + lag] * std::conj(y[i]);
                power += std::norm(y[i]);
            }
            // Only a partial that stands out says where it is; one a good way off its
            // band's centre is followed again around where it was found.
            found = power > 0 && power >= strongest * 1e-4;
            if (!found) break;
            const double offsetHz = std::arg(turn) / (2 * M_PI * static_cast<double>(lag)) * kRate;
            cents = 1200 * std::log2((k * ratio * target + offsetHz) / (k * target));
            if (std::abs(offsetHz) < target / 16) break;
        }
        if (found) {
            fitAbove += power * cents * k * k;
            fitBelow += power * k * k * k * k;
        }
        strongest = std::max(strongest, power);

        // The partial as it was leaves the rest; as it is held, it joins the held sound.
        Complex start = y[anchor] * std::conj(carrier[anchor]) * std::conj(heldK[anchor]);
        start = std::abs(start) > 0 ? start / std::abs(start) : Complex(1);
        for (std::size_t i = 0; i < n; ++i) {
            rest[i] -= 2 * (y[i] * std::conj(carrier[i])).real();
            held[i] += 2 * std::sqrt(std::norm(y[i])) * (heldK[i] * start).real();
        }
    }
    for (std::size_t i = 0; i < std::min(n, length); ++i) out[i] = static_cast<float>(held[i] + rest[i]);
    return out;
}

}  // namespace zelmor
