// The common usuls as a musician hears them: two cycles of each, from the usul table and
// the kudüm strokes the build makes, rendered through the rhythm voice; where each stroke
// starts and whether it is a low düm or a high tek is read back from the audio alone.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "audio/rhythm_voice.h"
#include "sound_fixture.h"

namespace zelmor {
namespace {

std::string programFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

// An eighth note is 8 sixty-fourths, 16 ticks; at 300 samples a tick it lasts 4,800 samples
// (109 ms), and its stroke sounds for the first half of that.
constexpr float kSamplesPerTick = 300;
constexpr std::int64_t kEighth = 4800;

// Each usul as the tradition strikes it: strokes in order (D düm, T tek, K ka) and where
// each starts, in eighth notes from the start of the cycle.
struct Played {
    const char* name;
    int cycleEighths;
    const char* kinds;
    std::vector<int> onsets;
};
const Played kPlayed[] = {
    {"Sofyan", 8, "DTK", {0, 4, 6}},
    {"Semai", 6, "DTT", {0, 2, 4}},
    {"Düyek", 8, "DTTDT", {0, 1, 3, 4, 6}},
    {"Aksak", 9, "DTKDTT", {0, 2, 3, 4, 6, 8}},
    {"Curcuna", 10, "DTKDTT", {0, 2, 3, 5, 7, 9}},
    {"Türk Aksağı", 5, "DTT", {0, 2, 4}},
    {"Aksak Semai", 10, "DTTDDT", {0, 3, 4, 5, 7, 8}},
    {"Yürük Semai", 6, "DTTDT", {0, 1, 2, 3, 4}},
    {"Devr-i Hindi", 7, "DTTDT", {0, 1, 2, 3, 5}},
    {"Müsemmen", 8, "DTTDTT", {0, 1, 2, 3, 5, 7}},
    {"Raks Aksağı", 9, "DTDT", {0, 2, 5, 7}},
    {"Evfer", 9, "DTKDTT", {0, 2, 3, 4, 6, 7}},
    {"Çifte Sofyan", 9, "DTDT", {0, 2, 4, 6}},
};

// --- The estimator ------------------------------------------------------------------------

// Sample positions where a sound starts: a frame whose energy is well above the frame
// before it (a stroke out of the quiet before it), placed at the first sample that reaches
// a tenth of the peak that follows.
std::vector<std::int64_t> onsets(const MixSamples& x) {
    constexpr std::int64_t frame = 128, hop = 32;
    std::vector<double> energy{0.0};  // the quiet before the buffer
    for (std::int64_t at = 1; at + frame <= static_cast<std::int64_t>(x.size()); at += hop) {
        double e = 0;
        for (std::int64_t i = at; i < at + frame; ++i) e += double(x[i]) * x[i];
        energy.push_back(e);
    }
    const double loudest = *std::max_element(energy.begin(), energy.end());
    std::vector<std::int64_t> found;
    for (std::size_t f = 1; f < energy.size(); ++f) {
        if (energy[f] < 1e-4 * loudest || energy[f] < 8 * energy[f - 1] + 1) continue;
        const std::int64_t from = 1 + static_cast<std::int64_t>(f > 1 ? f - 2 : 0) * hop;
        if (!found.empty() && from - found.back() < 2 * frame) continue;
        int peak = 0;
        const auto end = std::min<std::int64_t>(from + 2000, static_cast<std::int64_t>(x.size()));
        for (std::int64_t i = from; i < end; ++i) peak = std::max(peak, std::abs(int(x[i])));
        std::int64_t start = from;
        while (start < end && std::abs(int(x[start])) * 10 < peak) ++start;
        found.push_back(start);
    }
    return found;
}

// The spectral centroid (Hz) of the first 2,048 samples of `x` under a Hann window, up to 8 kHz.
double centroid(const std::int16_t* x, std::size_t count) {
    constexpr std::size_t n = 2048;
    std::vector<double> w(n, 0.0);
    for (std::size_t i = 0; i < n && i < count; ++i)
        w[i] = x[i] * 0.5 * (1 - std::cos(2 * std::numbers::pi * double(i) / (n - 1)));
    const double binHz = 44100.0 / n;
    double weighted = 0, total = 0;
    for (std::size_t k = 1; k * binHz < 8000; ++k) {
        double re = 0, im = 0;
        const double step = 2 * std::numbers::pi * double(k) / n;
        for (std::size_t i = 0; i < n; ++i) {
            re += w[i] * std::cos(step * double(i));
            im -= w[i] * std::sin(step * double(i));
        }
        const double magnitude = std::hypot(re, im);
        weighted += magnitude * k * binHz;
        total += magnitude;
    }
    return total > 0 ? weighted / total : 0;
}

// --- The fixture ---------------------------------------------------------------------------

class UsulsAsPlayed : public ::testing::Test, public test::SoundFixture {
  protected:
    // The usul table's record number of `name`, 0 when no record has it.
    int recordOf(const std::string& name) {
        for (int r = 1; r <= kUsulListLines; ++r) {
            const auto u = readUsulRecord(programFolder(), r);
            if (!u.ok()) return 0;
            if (u.value().Name.trimmed() == name) return r;
        }
        return 0;
    }
    // A stroke of the kudüm as it lies in the percussion recording.
    std::vector<std::int16_t> rawStroke(int kind) {
        std::ifstream in(programFolder() + "/" + kRhythmFileName, std::ios::binary);
        const std::int64_t length = tables.PercussionLengths(kind, 1, 3);
        in.seekg(tables.PercussionOffsets(kind, 1, 3) - 1);
        std::vector<std::int16_t> s(static_cast<std::size_t>(length));
        in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(2 * s.size()));
        return s;
    }
};

TEST_F(UsulsAsPlayed, EachCommonUsulSoundsItsStrokesWhereTheyFall) {
    ASSERT_TRUE(std::filesystem::exists(programFolder() + "/" + kRhythmFileName)) << "the build makes it";
    // Between a düm and a tek lies the geometric mean of their centroids, measured on the
    // strokes themselves; they must lie well apart for the test to tell them.
    const auto dum = rawStroke(1), tek = rawStroke(2);
    const double dumHz = centroid(dum.data(), dum.size()), tekHz = centroid(tek.data(), tek.size());
    ASSERT_GT(tekHz, 1.5 * dumHz) << "düm " << dumHz << " Hz, tek " << tekHz << " Hz";
    const double lowBelow = std::sqrt(dumHz * tekHz);

    for (const Played& usul : kPlayed) {
        SCOPED_TRACE(usul.name);
        const int record = recordOf(usul.name);
        ASSERT_GT(record, 0) << "not in the usul table";
        // Two cycles: the second shows where the first ends.
        const std::int64_t ticks = 2 * 16 * usul.cycleEighths;
        const TimeGrid grid{kSamplesPerTick, 0};
        MixSamples mix(static_cast<std::size_t>(grid.position(ticks) + kEighth), 0);
        bool missingShown = false;
        LoadUsulRhythm(mix, programFolder(), "KUDUM", record, ticks, grid, tables, dialogs, missingShown);
        ASSERT_FALSE(missingShown);

        // What is heard and what is played, written alike: each stroke's kind (ka is a high
        // stroke like tek) and its start in eighth notes, or in hundredths of one when it
        // lies more than 10 ms off an eighth.
        std::string heard, played;
        for (const std::int64_t at : onsets(mix)) {
            const double eighths = double(at - 1) / kEighth;
            const bool onEighth = std::abs(eighths - std::round(eighths)) * kEighth <= 441;
            char text[32];
            std::snprintf(
                text, sizeof text, onEighth ? "%c%.0f " : "%c%.2f ",
                centroid(mix.data() + at, mix.size() - static_cast<std::size_t>(at)) < lowBelow ? 'D' : 'T',
                eighths);
            heard += text;
        }
        for (int cycle = 0; cycle < 2; ++cycle)
            for (std::size_t i = 0; i < usul.onsets.size(); ++i)
                played += std::string(1, usul.kinds[i] == 'D' ? 'D' : 'T') +
                          std::to_string(usul.onsets[i] + cycle * usul.cycleEighths) + " ";
        EXPECT_EQ(heard, played);
    }
}

}  // namespace
}  // namespace zelmor
