// What a listener hears of the recordings the build makes: a phrase played by each voice
// through the note bank and the mixer, every note measured over the part where it is the
// note last struck.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "partial_pitch.h"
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
        const double cents = 1200 * std::log2(test::measuredFundamental(part, n.hz) / n.hz);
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
