// The recordings the build made: every note the bank can make from them sounds at its
// koma frequency, measured on the spectrum of the note as the mixer reads it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>

#include "audio/mixing.h"
#include "audio/note_bank.h"

namespace zelmor {
namespace {

// The part of a recording its tuning was measured on, and the FFT that holds it.
constexpr double kTunedSpan = 65536;
constexpr std::size_t kFft = 131072;

std::string programFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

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

// The fundamental frequency near `expected` of the note in a Hann window of `span`
// samples starting at `from` (zero-padded).
double partialNear(const SampleBlock& note, std::int32_t from, std::size_t span, double expected) {
    std::vector<std::complex<double>> a(kFft);
    for (std::size_t i = 0; i < span; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(span));
        a[i] = w * note.at(from + static_cast<std::int32_t>(i));
    }
    fft(a);
    const double bin = 44100.0 / static_cast<double>(kFft);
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

class RecordingPitch : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordingPitch, EveryNoteAtItsKomaFrequency) {
    const std::string code = GetParam();
    const std::string file = programFolder() + "/" + code + ".pcm";
    ASSERT_TRUE(std::filesystem::exists(file)) << "the build makes " << file;
    AudioTables tables;
    tables.build();
    const PitchTables pitch = PitchTables::built();
    const int i = InstrumentIndex(code);
    const std::int32_t L = tables.SampleLengths[static_cast<std::size_t>(i)];
    ASSERT_EQ(std::filesystem::file_size(file), static_cast<std::uintmax_t>(L) * 44);
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> all(static_cast<std::size_t>(L) * 22);
    in.read(reinterpret_cast<char*>(all.data()), static_cast<std::streamsize>(all.size() * 2));
    const std::int32_t from = std::max<std::int32_t>(mixingOf(code).startOffset, 2000);
    double worst = 0;
    int worstPitch = 0;
    for (int p = kLowestBankPitch; p <= kHighestBankPitch; ++p) {
        for (int v = -1; v <= 1; ++v) {
            // All pitches in tune; the third-koma variants on every fourth.
            if (v != 0 && p % 4 != 0) continue;
            const int n = PitchToSampleNo(p);
            SampleBlock note;
            note.lower = 0;
            const auto start = all.begin() + static_cast<std::ptrdiff_t>(23 - n) * L;
            note.samples.assign(start, start + L);
            note.samples.push_back(n > 2 ? *(start + L) : 0);
            const float target =
                static_cast<float>(pitch.KomaFrequencyTable[static_cast<std::size_t>(p)] * variantFactor(v));
            const float recording =
                static_cast<float>(pitch.KomaFrequencyTable[static_cast<std::size_t>(PitchToSamplePitch(p))] /
                                   tables.TuningTable(i, n));
            if (target != recording) {
                ASSERT_TRUE(ResampleSampleBuffer(note, recording, target, L));
            }
            // A bowed recording wavers: the note is measured over the samples that play
            // the part of the recording that was tuned, which resampling moves and stretches.
            const double stretch = static_cast<double>(recording) / static_cast<double>(target);
            const double measured =
                partialNear(note, static_cast<std::int32_t>(std::lround(from * stretch)),
                            static_cast<std::size_t>(std::lround(kTunedSpan * stretch)), target);
            const double cents = 1200 * std::log2(measured / target);
            if (std::abs(cents) > std::abs(worst)) worst = cents, worstPitch = p;
            EXPECT_LT(std::abs(cents), 2.0)
                << code << " pitch " << p << " variant " << v << ": " << measured << " Hz for " << target;
        }
    }
    RecordProperty("worst_cents", std::to_string(worst) + " at pitch " + std::to_string(worstPitch));
}

INSTANTIATE_TEST_SUITE_P(Instruments, RecordingPitch,
                         ::testing::Values("KANUN", "UDOOO", "MTNBR", "KMNCE", "KEMAN", "CELLO", "KLRNT",
                                           "CELPC", "BAGLM"));

TEST(Recordings, StrokesAndNamesHaveTheirLengths) {
    const auto size = [](const char* name) {
        return std::filesystem::file_size(programFolder() + "/" + name);
    };
    EXPECT_GE(size("RITIM.pcm"), 1078092u);
    EXPECT_GE(size("BONA.pcm"), 1160004u);
    EXPECT_GE(size("SOLFEJ.pcm"), 11654004u);
}

}  // namespace
}  // namespace zelmor
