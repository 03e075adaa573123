// The recordings the build made: every note the bank can make from them sounds at its
// koma frequency and holds it, measured with the estimators the recordings were made
// with on the part of the note the mixer reads; and every recording and stroke ends
// with a fade, its onset where it was.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/mixing.h"
#include "audio/note_bank.h"
#include "tools/pitch_estimate.h"

namespace zelmor {
namespace {

std::string programFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

std::vector<std::int16_t> readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(bytes.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                         (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    return s;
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
    const std::int32_t from = mixingOf(code).startOffset;
    double worst = 0, worstWander = 0;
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
            // Over an eighth at tempo 80 (past its first 30 ms, from the instrument's start
            // offset, which resampling moves) the note's partials give the target.
            const double stretch = static_cast<double>(recording) / static_cast<double>(target);
            const auto first = static_cast<std::int32_t>(std::lround(from * stretch)) + 1323;
            std::vector<double> eighth(15215);
            for (std::size_t k = 0; k < eighth.size(); ++k)
                eighth[k] = note.at(first + static_cast<std::int32_t>(k));
            const double cents = 1200 * std::log2(fundamentalAtPeaks(eighth, target) / target);
            if (std::abs(cents) > std::abs(worst)) worst = cents, worstPitch = p;
            EXPECT_LT(std::abs(cents), 2.0) << code << " pitch " << p << " variant " << v << ": " << cents;
        }
    }
    // Each recording holds its pitch over the part that notes read (0.75 s from the start
    // offset, past the first 30 ms), frame by frame (10 ms): no glide, no vibrato (they
    // moved frames by 20 to 40 cents). A frame sees a little more than the note does: a
    // pluck's first tens of milliseconds and the slow beating of a layered sample's
    // partial move it by a few cents, which the note's pitch above does not show.
    for (int n = 2; n <= 23; ++n) {
        const auto start = all.begin() + static_cast<std::ptrdiff_t>(23 - n) * L;
        const std::vector<double> samples(start, start + L);
        int nominal = 0;
        for (int p = kLowestBankPitch; p <= kHighestBankPitch && nominal == 0; ++p)
            if (PitchToSampleNo(p) == n) nominal = PitchToSamplePitch(p);
        const double hz =
            pitch.KomaFrequencyTable[static_cast<std::size_t>(nominal)] / tables.TuningTable(i, n);
        const std::vector<double> frames = framePitches(samples, hz, 441);
        std::vector<double> held;
        for (std::int32_t f = (from + 1323) / 441 + 1; f < (from + 33075) / 441; ++f)
            held.push_back(1200 * std::log2(frames[static_cast<std::size_t>(f)] / hz));
        std::vector<double> sorted = held;
        std::sort(sorted.begin(), sorted.end());
        const double middle = sorted[sorted.size() / 2];
        double wander = 0;
        for (double c : held) wander = std::max(wander, std::abs(c - middle));
        worstWander = std::max(worstWander, wander);
        EXPECT_LT(wander, 6.0) << code << " recording " << n << ": a 10 ms frame strays " << wander
                               << " cents";
    }
    RecordProperty("worst_cents", std::to_string(worst) + " at pitch " + std::to_string(worstPitch));
    RecordProperty("worst_frame_cents", std::to_string(worstWander));
    std::printf("%s: worst %.2f cents at pitch %d, frames stray up to %.2f cents\n", code.c_str(), worst,
                worstPitch, worstWander);
}

INSTANTIATE_TEST_SUITE_P(Instruments, RecordingPitch,
                         ::testing::Values("KANUN", "UDOOO", "MTNBR", "KMNCE", "KEMAN", "CELLO", "KLRNT",
                                           "CELPC", "BAGLM"));

// How far the last millisecond of a sound lies below the sound's peak, in dB.
double endDrop(const std::int16_t* s, std::size_t n) {
    int peak = 1, tail = 0;
    for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    for (std::size_t i = n - 44; i < n; ++i) tail = std::max(tail, std::abs(static_cast<int>(s[i])));
    return 20 * std::log10(std::max(tail, 1) / static_cast<double>(peak));
}

TEST(Recordings, EveryRecordingEndsWithAFade) {
    // A note longer than its recording stops where the recording does: a recording that
    // ends at full level clicks there.
    AudioTables tables;
    tables.build();
    for (const char* code :
         {"KANUN", "UDOOO", "MTNBR", "KMNCE", "KEMAN", "CELLO", "KLRNT", "CELPC", "BAGLM"}) {
        const std::vector<std::int16_t> all = readAll(programFolder() + "/" + code + ".pcm");
        const auto L =
            static_cast<std::size_t>(tables.SampleLengths[static_cast<std::size_t>(InstrumentIndex(code))]);
        ASSERT_EQ(all.size(), 22 * L) << code;
        double least = -1000;
        for (std::size_t r = 0; r < 22; ++r) {
            const double drop = endDrop(all.data() + r * L, L);
            least = std::max(least, drop);
            EXPECT_LT(drop, -40.0) << code << " recording " << 23 - r << " ends " << drop
                                   << " dB below its peak";
        }
        RecordProperty(std::string(code) + "_end_db", std::to_string(least));
    }
}

TEST(Recordings, StrokesFadeOutAndKeepTheirOnsets) {
    AudioTables tables;
    tables.build();
    const std::vector<std::int16_t> all = readAll(programFolder() + "/RITIM.pcm");
    for (int set = 1; set <= 3; ++set) {
        for (int kind = 1; kind <= 2; ++kind) {
            for (int variant = 1; variant <= 3; ++variant) {
                const auto at =
                    static_cast<std::size_t>((tables.PercussionOffsets(kind, variant, set) - 1) / 2);
                const auto n = static_cast<std::size_t>(tables.PercussionLengths(kind, variant, set));
                ASSERT_LE(at + n, all.size());
                const std::int16_t* s = all.data() + at;
                // The stroke is struck where its slot begins: it reaches a tenth of its peak
                // within 5 ms (the soundfont's strokes take 2.5 to 4.5 ms).
                int peak = 0;
                for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
                std::size_t onset = 0;
                while (onset < n && std::abs(static_cast<int>(s[onset])) * 10 < peak) ++onset;
                EXPECT_LT(onset, 220u) << "set " << set << " kind " << kind << " variant " << variant;
                const double drop = endDrop(s, n);
                EXPECT_LT(drop, -40.0) << "set " << set << " kind " << kind << " variant " << variant
                                       << " ends " << drop << " dB below its peak";
            }
        }
    }
}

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
