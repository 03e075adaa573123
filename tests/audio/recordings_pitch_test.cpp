// The recordings the build made: every note the bank can make from them sounds at its
// koma frequency, measured on the spectrum of the note as the mixer reads it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio/mixing.h"
#include "audio/note_bank.h"
#include "tools/pitch_estimate.h"

namespace zelmor {
namespace {

// The part of a recording its tuning was measured on.
constexpr double kTunedSpan = 65536;

std::string programFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

// The fundamental frequency near `expected` of the note in a Hann window of `span`
// samples starting at `from`.
double partialNear(const SampleBlock& note, std::int32_t from, std::size_t span, double expected) {
    std::vector<double> samples(span);
    for (std::size_t i = 0; i < span; ++i) samples[i] = note.at(from + static_cast<std::int32_t>(i));
    return fundamentalNear(samples, expected);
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
