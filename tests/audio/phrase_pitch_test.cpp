// What a listener hears of the recordings the build makes: a phrase played by each voice
// through the note bank and the mixer, every note measured over the part where it is the
// note last struck.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "audio/mixing.h"
#include "partial_pitch.h"
#include "sound_fixture.h"

namespace zelmor {
namespace {

// A phrase from the middle of a seyir in uşşak that climbs to the upper sol and turns to
// hicaz on the way down: staff position (as written an octave up), accidental (komas) and
// ticks.
struct PhraseNote {
    int position, accidental, ticks;
};
constexpr PhraseNote kPhrase[] = {
    {8, 0, 16}, {7, -1, 16}, {6, 0, 16},  {5, 0, 32}, {6, 0, 16}, {7, -1, 16}, {8, 0, 32},   {9, 0, 16},
    {8, 0, 16}, {5, 0, 16},  {4, -1, 16}, {3, 0, 16}, {2, 0, 32}, {3, 0, 16},  {4, -1, 16},  {5, 0, 32},
    {5, 0, 16}, {6, 4, 16},  {7, -4, 16}, {8, 0, 32}, {9, 0, 16}, {10, 0, 16}, {11, -1, 16}, {8, 0, 32},
};
// The phrase in three octaves: written an octave up (as above), in the middle of the staff
// and an octave lower by the passage's transposition, so that every recording of an
// instrument sounds in it; each at its own pace and twice as fast, so that every pitch is
// heard as a note of 8 ticks (0.19 s at tempo 80) too.
struct Octave {
    const char* name;
    int positionsDown, transpose;
};
constexpr Octave kOctaves[] = {{"up", 0, 0}, {"written", 7, 0}, {"down", 7, 53}};
constexpr int kPaces[] = {1, 2};

// Notes within 2 cents and the worst one, by one measure over one octave.
struct Tally {
    int notes = 0, within = 0;
    double worst = 0;
    void add(double cents) {
        ++notes;
        within += std::abs(cents) <= 2.0;
        if (std::abs(cents) > std::abs(worst)) worst = cents;
    }
    std::string figures() const {
        char text[64];
        std::snprintf(text, sizeof text, "%d/%d within 2 cents, worst %+.2f", within, notes, worst);
        return text;
    }
};

class PhrasePitch : public ::testing::TestWithParam<const char*>, public test::SoundFixture {};

// Each note is measured over the part where it is the note last struck, past its first
// 30 ms, by two measures a listener's ear agrees with: the fundamental the first partials
// imply, weighted by their power, and the one the strongest partial alone implies by the
// frequency it has over that part. Partials that share their place with one of an earlier
// note still ringing are left out. In every octave 95 % of the notes lie within 2 cents by
// both, and none beyond 5.
TEST_P(PhrasePitch, EveryNoteSoundsWithinTwoCentsOfItsPitchInEveryOctave) {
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
        int ticks;
        std::size_t octave;
        std::vector<double> ringing;  // earlier notes of the passage still sounding under it
    };
    std::vector<Sounding> notes;
    std::int64_t passageStart = 0;
    // Notes start where the mixer's time grid puts them: ticks times the samples per tick,
    // rounded half to even.
    const float perTick = static_cast<float>(60.0 / 80.0 * 4.0 / 128.0 * 44100.0);
    int passageNumber = 0;
    for (std::size_t o = 0; o < std::size(kOctaves); ++o) {
        for (int pace : kPaces) {
            const int first = plan.upper() + 1;
            int ticks = 0;
            std::vector<std::int64_t> onsets;
            std::vector<Sounding> played;
            for (const PhraseNote& n : kPhrase) {
                const int position = n.position + kOctaves[o].positionsDown;
                int p = pitch.pitchIndex(position, n.accidental);
                addNote(position, p, n.ticks / pace);
                p += kOctaves[o].transpose;
                if (p > kHighestBankPitch) p -= 53;
                onsets.push_back(passageStart + std::llrint(static_cast<double>(perTick) * ticks));
                played.push_back(
                    {0, 0, pitch.KomaFrequencyTable[static_cast<std::size_t>(p)], n.ticks / pace, o, {}});
                ticks += n.ticks / pace;
            }
            PassageRecord& r = passage(++passageNumber, first, plan.upper(), code.c_str());
            r.Transpose[0] = static_cast<std::uint8_t>(kOctaves[o].transpose);
            const std::int64_t end = passageStart + std::llrint(static_cast<double>(perTick) * ticks);
            // A plucked voice's notes sound on past the next onset (twice their length); one at
            // the same pitch does not move the next one's.
            const int lengthFactor = mixingOf(code).lengthFactor;
            for (std::size_t k = 0; k < played.size(); ++k) {
                played[k].from = onsets[k] + 1323;
                played[k].to = k + 1 < onsets.size() ? onsets[k + 1] : end;
                for (std::size_t j = 0; j < k; ++j)
                    if (onsets[j] + static_cast<double>(perTick) * played[j].ticks * lengthFactor >
                            played[k].from &&
                        std::abs(std::log2(played[j].hz / played[k].hz)) > 0.01)
                        played[k].ringing.push_back(played[j].hz);
                notes.push_back(played[k]);
            }
            passageStart = end;
        }
    }
    SoundRenderer(context()).But_SazKaydet_Click("eser");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    const std::vector<std::int16_t> heard = test::wavSamples(path("eser.dat"));
    ASSERT_EQ(static_cast<std::int64_t>(heard.size()), passageStart);

    Tally bySum[std::size(kOctaves)], byStrongest[std::size(kOctaves)];
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const Sounding& n = notes[k];
        const std::vector<double> part(heard.begin() + n.from, heard.begin() + n.to);
        const double sum = 1200 * std::log2(test::measuredFundamental(part, n.hz, 40, n.ringing) / n.hz);
        const double strongest =
            1200 * std::log2(test::strongestPartialFundamental(part, n.hz, n.ringing) / n.hz);
        bySum[n.octave].add(sum);
        byStrongest[n.octave].add(strongest);
        const std::string which = code + " " + kOctaves[n.octave].name + " note " + std::to_string(k + 1) +
                                  " of " + std::to_string(n.ticks) + " ticks at " + std::to_string(n.hz) +
                                  " Hz: ";
        EXPECT_LE(std::abs(sum), 5.0) << which << sum << " cents by the partials' sum";
        EXPECT_LE(std::abs(strongest), 5.0) << which << strongest << " cents by the strongest partial";
    }
    for (std::size_t o = 0; o < std::size(kOctaves); ++o) {
        for (const auto& [measure, tally] :
             {std::pair{"partials' sum", bySum[o]}, std::pair{"strongest partial", byStrongest[o]}}) {
            EXPECT_GE(tally.within * 100, tally.notes * 95)
                << code << " " << kOctaves[o].name << " by the " << measure << ": " << tally.figures();
            const std::string figures =
                std::string(kOctaves[o].name) + " by the " + measure + ": " + tally.figures();
            RecordProperty(std::string(kOctaves[o].name) + (measure[0] == 'p' ? "_sum" : "_strongest"),
                           tally.figures());
            std::printf("%s %s\n", code.c_str(), figures.c_str());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, PhrasePitch,
                         ::testing::Values("SINUS", "KANUN", "UDOOO", "MTNBR", "KMNCE", "KEMAN", "CELLO",
                                           "KLRNT", "CELPC", "BAGLM"));

}  // namespace
}  // namespace zelmor
