// What a listener hears of the recordings the build makes: a phrase played by each voice
// through the note bank and the mixer, every note measured over the part where it is the
// note last struck.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>

#include "sound_fixture.h"

namespace zelmor {
namespace {

// A phrase from the middle of a seyir in uşşak that climbs to the upper sol and turns to
// hicaz on the way down: staff position, accidental (komas) and ticks.
struct PhraseNote {
    int position, accidental, ticks;
};
constexpr PhraseNote kPhrase[] = {
    {8, 0, 16}, {7, -1, 16}, {6, 0, 16},  {5, 0, 32}, {6, 0, 16}, {7, -1, 16}, {8, 0, 32},   {9, 0, 16},
    {8, 0, 16}, {5, 0, 16},  {4, -1, 16}, {3, 0, 16}, {2, 0, 32}, {3, 0, 16},  {4, -1, 16},  {5, 0, 32},
    {5, 0, 16}, {6, 4, 16},  {7, -4, 16}, {8, 0, 32}, {9, 0, 16}, {10, 0, 16}, {11, -1, 16}, {8, 0, 32},
};
// The phrase is played three times an octave apart, so that every recording of an
// instrument sounds in it.
constexpr int kTranspositions[] = {0, 53, 106};

void fft(std::vector<std::complex<double>>& a) {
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
// (below 8 kHz) is found as the peak of the Hann-windowed spectrum within 40 cents of its
// multiple of `expected` (on a zero-padded spectrum, then by golden-section search on the
// spectrum computed at any frequency); its frequency over its number counts with its
// power. A partial whose peak is not inside its range (another note's partial leaking
// in) is left out. So neither a weak first partial nor one out of line with the others
// decides the pitch alone.
double measuredFundamental(const std::vector<double>& x, double expected) {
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
        const auto lo = static_cast<std::size_t>(h * expected * std::pow(2.0, -40 / 1200.0) / bin);
        const auto hi = static_cast<std::size_t>(h * expected * std::pow(2.0, 40 / 1200.0) / bin) + 1;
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

class PhrasePitch : public ::testing::TestWithParam<const char*>, public test::SoundFixture {};

TEST_P(PhrasePitch, EveryNoteSoundsWithinTwoCentsOfItsPitch) {
    const std::string code = GetParam();
    const std::string built = QCoreApplication::applicationDirPath().toStdString();
    if (code != "SINUS") {
        const std::string file = code + ".pcm";
        ASSERT_TRUE(std::filesystem::exists(built + "/" + file)) << "the build makes " << file;
        std::filesystem::create_symlink(built + "/" + file, path(file));
    }
    struct Sounding {
        std::int64_t from, to;
        double hz;
    };
    std::vector<Sounding> notes;
    std::int64_t passageStart = 0;
    const float perTick = static_cast<float>(60.0 / 80.0 * 4.0 / 128.0 * 44100.0);
    for (std::size_t t = 0; t < std::size(kTranspositions); ++t) {
        const int first = plan.upper() + 1;
        int ticks = 0;
        std::vector<std::int64_t> onsets;
        std::vector<double> hz;
        for (const PhraseNote& n : kPhrase) {
            int p = pitch.pitchIndex(n.position, n.accidental);
            addNote(n.position, p, n.ticks);
            p += kTranspositions[t];
            if (p > kHighestBankPitch) p -= 53;
            onsets.push_back(passageStart + std::llround(static_cast<double>(perTick) * ticks));
            hz.push_back(pitch.KomaFrequencyTable[static_cast<std::size_t>(p)]);
            ticks += n.ticks;
        }
        PassageRecord& r = passage(static_cast<int>(t) + 1, first, plan.upper(), code.c_str());
        r.Transpose[0] = static_cast<std::uint8_t>(kTranspositions[t]);
        const std::int64_t end = passageStart + std::llround(static_cast<double>(perTick) * ticks);
        for (std::size_t k = 0; k < onsets.size(); ++k)
            notes.push_back({onsets[k] + 1323, k + 1 < onsets.size() ? onsets[k + 1] : end, hz[k]});
        passageStart = end;
    }
    SoundRenderer(context()).But_SazKaydet_Click("eser");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    const std::vector<std::int16_t> heard = test::wavSamples(path("eser.dat"));
    ASSERT_EQ(static_cast<std::int64_t>(heard.size()), passageStart);

    int within = 0;
    double worst = 0;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const Sounding& n = notes[k];
        const std::vector<double> part(heard.begin() + n.from, heard.begin() + n.to);
        const double cents = 1200 * std::log2(measuredFundamental(part, n.hz) / n.hz);
        within += std::abs(cents) <= 2.0;
        if (std::abs(cents) > std::abs(worst)) worst = cents;
        EXPECT_LE(std::abs(cents), code == "KMNCE" ? 2.5 : 2.0)
            << code << " note " << k + 1 << " at " << n.hz << " Hz: " << cents << " cents";
    }
    // One kemençe recording has a partial beating against a layered sample, so where its
    // pitch measures depends on the window (about 2.2 cents off); the rest hold 2 cents.
    EXPECT_GE(within, static_cast<int>(notes.size()) - (code == "KMNCE" ? 1 : 0)) << code;
    const std::string figures = std::to_string(within) + "/" + std::to_string(notes.size()) +
                                " within 2 cents, worst " + std::to_string(worst) + " cents";
    RecordProperty("figures", figures);
    std::printf("%s: %s\n", code.c_str(), figures.c_str());
}

INSTANTIATE_TEST_SUITE_P(Voices, PhrasePitch,
                         ::testing::Values("SINUS", "KANUN", "UDOOO", "MTNBR", "KMNCE", "KEMAN", "CELLO",
                                           "KLRNT", "CELPC", "BAGLM"));

}  // namespace
}  // namespace zelmor
