// What a listener hears where notes meet: phrases of eighths, sixteenths and rests played
// by each voice from the recordings the build makes, in three octaves, and the same kind
// of phrase sung and spoken as note names. At every onset, and wherever a sound is cut
// (the next note or name landing on it, the end of a passage), the signal may not jump:
// no step there is much larger than the signal's own steps around it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "audio/note_names.h"
#include "sound_fixture.h"

namespace zelmor {
namespace {

// A click: a step between two samples of more than 1,000 that is more than 2.5 times the
// largest other step within 300 samples either side of it.
constexpr double kClickRatio = 2.5;
constexpr int kClickFloor = 1000;
constexpr std::int64_t kAround = 300;
// How far from a boundary a step still counts as that boundary's.
constexpr std::int64_t kNear = 5;

bool clickAt(const std::vector<std::int16_t>& x, std::int64_t i) {
    const auto n = static_cast<std::int64_t>(x.size());
    if (i < 1 || i >= n) return false;
    const auto step = [&](std::int64_t k) {
        return std::abs(int{x[static_cast<std::size_t>(k)]} - x[static_cast<std::size_t>(k - 1)]);
    };
    const int jump = step(i);
    if (jump <= kClickFloor) return false;
    int around = 0;
    for (std::int64_t k = std::max<std::int64_t>(1, i - kAround); k <= std::min(n - 1, i + kAround); ++k)
        if (k != i) around = std::max(around, step(k));
    return jump > kClickRatio * around;
}

// The boundaries (sample indexes of the rendered samples, from 0) with a click within
// kNear samples.
std::vector<std::int64_t> clicksAt(const std::vector<std::int16_t>& x, const std::vector<std::int64_t>& at) {
    std::vector<std::int64_t> clicked;
    for (std::int64_t b : at)
        for (std::int64_t i = b - kNear; i <= b + kNear; ++i)
            if (clickAt(x, i)) {
                clicked.push_back(b);
                break;
            }
    return clicked;
}

std::string builtFile(const std::string& name) {
    return QCoreApplication::applicationDirPath().toStdString() + "/" + name;
}

// A phrase of uşşak with eighths (16 ticks), sixteenths (8), a quarter, rests and one
// tremolo note (played as strokes by the voices that have them): staff position (0 for a
// rest), accidental in komas, ticks, tremolo.
struct PhraseNote {
    int position, accidental, ticks;
    bool tremolo = false;
};
const PhraseNote kPhrase[] = {
    {8, 0, 16}, {7, -1, 8}, {6, 0, 8},  {5, 0, 16}, {0, 0, 8},  {6, 0, 8},  {7, -1, 16},      {8, 0, 8},
    {9, 0, 8},  {0, 0, 16}, {8, 0, 16}, {5, 0, 8},  {4, -1, 8}, {3, 0, 16}, {2, 0, 24, true}, {0, 0, 8},
    {3, 0, 8},  {4, -1, 8}, {5, 0, 32}, {6, 4, 8},  {7, -4, 8}, {8, 0, 16},
};

// The written octave, an octave up (the voice's transposition) and an octave down (the
// notes written seven staff positions lower).
struct Octave {
    const char* name;
    int transpose, shift;
};
constexpr Octave kOctaves[] = {{"written", 0, 0}, {"up", 53, 0}, {"down", 0, 7}};

class PhraseClicks : public ::testing::TestWithParam<const char*>, public test::SoundFixture {};

TEST_P(PhraseClicks, NoStepAtAnOnsetOrACutInAnyOctave) {
    const std::string code = GetParam();
    if (code != "SINUS") {
        ASSERT_TRUE(std::filesystem::exists(builtFile(code + ".pcm")))
            << "the build makes " << code << ".pcm";
        std::filesystem::create_symlink(builtFile(code + ".pcm"), path(code + ".pcm"));
    }
    const TimeGrid grid{samplesPerTick(80, 4), 0.0f};
    // Per octave: its onsets and, last, the end of its passage, where the next begins.
    std::vector<std::vector<std::int64_t>> boundaries;
    std::int64_t passageStart = 0;
    for (std::size_t o = 0; o < std::size(kOctaves); ++o) {
        const int first = plan.upper() + 1;
        std::int64_t T = 0;
        std::vector<std::int64_t> at;
        for (const PhraseNote& n : kPhrase) {
            if (n.position == 0) {
                addNote(kRestKind, 0, n.ticks);
            } else {
                const int position = n.position + kOctaves[o].shift;
                addNote(position, pitch.pitchIndex(position, n.accidental), n.ticks);
                plan.PlaybackNoteList.back().Tremolo = n.tremolo ? 1 : 0;
                at.push_back(passageStart + grid.position(T) - 1);
            }
            T += n.ticks;
        }
        passage(static_cast<int>(o) + 1, first, plan.upper(), code.c_str()).Transpose[0] =
            static_cast<std::uint8_t>(kOctaves[o].transpose);
        passageStart +=
            static_cast<std::int64_t>(std::nearbyint(grid.SamplesPerTick * static_cast<double>(T)));
        at.push_back(passageStart);
        boundaries.push_back(at);
    }
    SoundRenderer(context()).But_SazKaydet_Click("eser");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    const std::vector<std::int16_t> heard = test::wavSamples(path("eser.dat"));
    ASSERT_EQ(static_cast<std::int64_t>(heard.size()), passageStart);

    std::string figures;
    for (std::size_t o = 0; o < std::size(kOctaves); ++o) {
        std::vector<std::int64_t> onsets = boundaries[o];
        onsets.pop_back();
        const auto atOnsets = clicksAt(heard, onsets);
        const auto atEnd = clicksAt(heard, {boundaries[o].back()});
        figures += std::string(o ? ", " : "") + kOctaves[o].name + " " + std::to_string(atOnsets.size()) +
                   "/" + std::to_string(onsets.size()) + (atEnd.empty() ? "" : " and its end");
        for (std::int64_t b : atOnsets)
            ADD_FAILURE() << code << " " << kOctaves[o].name << ": a click at the onset at sample " << b;
        EXPECT_TRUE(atEnd.empty()) << code << " " << kOctaves[o].name << ": a click where the passage ends";
    }
    RecordProperty("clicks", figures);
    std::printf("%s onsets with a click: %s\n", code.c_str(), figures.c_str());
}

INSTANTIATE_TEST_SUITE_P(Voices, PhraseClicks,
                         ::testing::Values("SINUS", "KANUN", "UDOOO", "MTNBR", "KMNCE", "KEMAN", "CELLO",
                                           "KLRNT", "CELPC", "BAGLM"));

// The note names: the same phrase sung (each syllable on the 700-samples-per-tick grid,
// the next one landing on the last while it still sounds) and spoken (names, accidental
// words and their numbers, each landing on the tail of the one before).
TEST(NoteNameClicks, NoStepWhereANameStartsOrIsCut) {
    struct Case {
        NoteNameStyle style;
        const char* file;
    };
    for (const Case& c : {Case{NoteNameStyle::Solfej, "SOLFEJ.pcm"}, Case{NoteNameStyle::Bona, "BONA.pcm"}}) {
        SCOPED_TRACE(c.file);
        test::SoundFixture f;
        ASSERT_TRUE(std::filesystem::exists(builtFile(c.file))) << "the build makes " << c.file;
        std::filesystem::create_symlink(builtFile(c.file), f.path(c.file));
        const int first = f.plan.upper() + 1;
        // Where each copy lands, in samples from the start of the rendered samples, by the
        // renderer's rules for each style.
        std::vector<std::int64_t> at;
        std::int64_t o = 0;
        for (const PhraseNote& n : kPhrase) {
            const bool rest = n.position == 0;
            const int index =
                rest ? f.addNote(kRestKind, 0, n.ticks)
                     : f.addNote(n.position, f.pitch.pitchIndex(n.position, n.accidental), n.ticks);
            f.plan.PlaybackNoteList[static_cast<std::size_t>(index)].AccidentalKoma =
                static_cast<std::int16_t>(n.accidental);
            if (c.style == NoteNameStyle::Solfej) {
                if (!rest) at.push_back(o);
                o += n.ticks * 700;
            } else if (!rest) {
                at.push_back(o);
                o += 15000;
                if (n.accidental == 0) {
                    o += 10000;
                } else {
                    at.push_back(o);
                    at.push_back(o + 30000);
                    o += 75000;
                }
            }
        }
        f.passage(1, first, f.plan.upper());
        auto context = f.context();
        renderNoteNames(context, c.style, "eser");
        ASSERT_TRUE(f.dialogs.shown.empty()) << f.dialogs.shown.front().text;
        const std::vector<std::int16_t> heard = test::wavSamples(f.path("eser.dat"));
        ASSERT_GT(static_cast<std::int64_t>(heard.size()), at.back());
        const auto clicked = clicksAt(heard, at);
        for (std::int64_t b : clicked)
            ADD_FAILURE() << c.file << ": a click where a name lands, at sample " << b;
        std::printf("%s names with a click where they land: %zu/%zu\n", c.file, clicked.size(), at.size());
    }
}

}  // namespace
}  // namespace zelmor
