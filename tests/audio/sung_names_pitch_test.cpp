// What a listener hears of the sung note names the build makes (SOLFEJ.pcm): every
// syllable as the renderer cuts it out, and a phrase sung through the renderer. Each
// syllable is held at its staff position's pitch for the whole of its voiced part (past
// its first 30 ms), does not glide, lasts as long as a note can use it and ends with a
// fade.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "audio/note_names.h"
#include "partial_pitch.h"
#include "platform/bounded_read.h"
#include "sound_fixture.h"

namespace zelmor {
namespace {

constexpr int kRate = 44100;
constexpr std::size_t kFrame = 441;       // 10 ms
constexpr std::size_t kSyllable = 27002;  // the samples a note copies
constexpr std::size_t kSettle = 1323;     // the first 30 ms of voicing
constexpr double kMeasureWindow = 100;    // cents either side of each partial

std::string builtFile(const std::string& name) {
    return QCoreApplication::applicationDirPath().toStdString() + "/" + name;
}

// The pitch a staff position is sung at: its pitch class, in the octave below 392 Hz.
double sungHz(const PitchTables& pitch, int position) {
    double hz = pitch.KomaFrequencyTable[static_cast<std::size_t>(pitch.pitchIndex(position, 0))];
    while (hz > 392.0) hz /= 2;
    return hz;
}

// The voiced part of a sound: from the first of three 10 ms frames in a row that are
// both loud (a tenth of the loudest frame) and periodic (normalised autocorrelation of at
// least 0.8 at some lag for 70..1000 Hz), to the end of the last such frame. Empty when
// nothing is voiced.
struct Span {
    std::size_t from = 0, to = 0;
};
Span voicedPart(const std::vector<double>& s) {
    const std::size_t longest = kRate / 70;
    std::vector<double> level, periodic;
    for (std::size_t at = 0; at + kFrame + longest <= s.size(); at += kFrame) {
        double e = 0;
        for (std::size_t i = at; i < at + kFrame; ++i) e += s[i] * s[i];
        level.push_back(std::sqrt(e / kFrame));
        double best = 0;
        for (std::size_t lag = kRate / 1000; lag <= longest; ++lag) {
            double c = 0, a = 0, b = 0;
            for (std::size_t i = at; i < at + kFrame; ++i) {
                c += s[i] * s[i + lag];
                a += s[i] * s[i];
                b += s[i + lag] * s[i + lag];
            }
            if (a > 0 && b > 0) best = std::max(best, c / std::sqrt(a * b));
        }
        periodic.push_back(best);
    }
    const double loudest = level.empty() ? 0 : *std::max_element(level.begin(), level.end());
    const auto voiced = [&](std::size_t k) {
        return k < level.size() && level[k] >= 0.1 * loudest && periodic[k] >= 0.8;
    };
    Span span;
    std::size_t k = 0;
    while (k < level.size() && !(voiced(k) && voiced(k + 1) && voiced(k + 2))) ++k;
    if (k >= level.size()) return span;
    span.from = k * kFrame;
    for (std::size_t j = k; j < level.size(); ++j)
        if (voiced(j)) span.to = (j + 1) * kFrame;
    return span;
}

double centsOff(const std::vector<double>& s, std::size_t from, std::size_t to, double hz) {
    const std::vector<double> part(s.begin() + static_cast<std::ptrdiff_t>(from),
                                   s.begin() + static_cast<std::ptrdiff_t>(to));
    return 1200 * std::log2(test::measuredFundamental(part, hz, kMeasureWindow) / hz);
}

double rms(const std::vector<double>& s, std::size_t from, std::size_t to) {
    double e = 0;
    for (std::size_t i = from; i < to; ++i) e += s[i] * s[i];
    return std::sqrt(e / static_cast<double>(to - from));
}

std::vector<double> asDouble(const std::vector<std::int16_t>& s) { return {s.begin(), s.end()}; }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

TEST(SungNames, EverySyllableIsHeldAtItsStaffPositionsPitch) {
    const std::string file = builtFile("SOLFEJ.pcm");
    ASSERT_TRUE(std::filesystem::exists(file)) << "the build makes SOLFEJ.pcm";
    std::vector<std::uint8_t> recording;
    ASSERT_TRUE(readFileStart(file, kSolfejRecordingBytes, recording).ok());
    ASSERT_EQ(recording.size(), 29u * 400000 + 54004);
    const PitchTables pitch = PitchTables::built();
    std::vector<double> errors, glides;
    double worstWindow = 0;
    for (int p = 1; p <= 30; ++p) {
        // A whole note: the syllable is heard as far as the renderer ever copies it.
        PlaybackNoteEntry entry;
        entry.Kind = static_cast<std::uint8_t>(p);
        entry.DurationTicks = 128;
        NoteNameImage image;
        addNoteName(image, recording, NoteNameStyle::Solfej, entry);
        ASSERT_EQ(image.bytes.size(), 2 * kSyllable);
        std::vector<double> s(kSyllable);
        for (std::size_t i = 0; i < kSyllable; ++i)
            s[i] = static_cast<std::int16_t>(image.bytes[2 * i] | (image.bytes[2 * i + 1] << 8));
        if (p == 30) {
            // The timed element without pitch is a silent syllable.
            EXPECT_EQ(rms(s, 0, kSyllable), 0.0);
            continue;
        }
        const double hz = sungHz(pitch, p);
        const Span voiced = voicedPart(s);
        ASSERT_GT(voiced.to, voiced.from + kSettle + 3 * kFrame) << "position " << p << " is voiced";
        const std::size_t from = voiced.from + kSettle, to = voiced.to;
        const double whole = centsOff(s, from, to, hz);
        const std::size_t third = (to - from) / 3;
        const double first = centsOff(s, from, from + third, hz);
        const double last = centsOff(s, to - third, to, hz);
        errors.push_back(std::abs(whole));
        glides.push_back(std::abs(last - first));
        std::printf("position %2d at %.2f Hz: voiced %zu..%zu, %+.2f cents, first third %+.2f, last %+.2f\n",
                    p, hz, voiced.from, voiced.to, whole, first, last);
        EXPECT_LE(std::abs(whole), 2.0) << "position " << p << " at " << hz << " Hz: " << whole << " cents";
        EXPECT_LE(std::abs(last - first), 2.0)
            << "position " << p << " glides from " << first << " to " << last << " cents";
        // Nor does it wander on the way: every 60 ms of it, every 30 ms, is in tune.
        for (std::size_t at = from; at + 2 * kSettle <= to; at += kSettle) {
            const double c = centsOff(s, at, at + 2 * kSettle, hz);
            if (!(std::abs(c) <= worstWindow)) worstWindow = std::abs(c);
            EXPECT_LE(std::abs(c), 2.0) << "position " << p << " at sample " << at << ": " << c << " cents";
        }
        // Sung, not spoken: the vowel sounds on until the syllable fades at the end of
        // what a note takes of it, and the fade leaves no click.
        EXPECT_LT(voiced.from, static_cast<std::size_t>(0.25 * kRate)) << "position " << p;
        EXPECT_GE(voiced.to, kSyllable - 4410) << "position " << p << " stops before the fade";
        const double voicedLevel = rms(s, voiced.from, voiced.to);
        EXPECT_GE(rms(s, to - third, to), 0.5 * voicedLevel) << "position " << p << " dies away";
        EXPECT_LE(rms(s, kSyllable - kFrame, kSyllable), 0.05 * voicedLevel)
            << "position " << p << " cut off";
    }
    char figures[200];
    std::snprintf(
        figures, sizeof figures,
        "off by max %.2f, median %.2f cents; glide max %.2f, median %.2f cents; worst 60 ms %.2f cents",
        errors.empty() ? 0 : *std::max_element(errors.begin(), errors.end()), median(errors),
        glides.empty() ? 0 : *std::max_element(glides.begin(), glides.end()), median(glides), worstWindow);
    RecordProperty("figures", figures);
    std::printf("%s\n", figures);
}

class SungPhrase : public ::testing::Test, public test::SoundFixture {};

// A line of a seyir in uşşak sung by its note names: staff position, accidental and
// ticks. The names sing the staff position, whatever its accidental.
struct PhraseNote {
    int position, accidental, ticks;
};
constexpr PhraseNote kPhrase[] = {
    {8, 0, 16},  {7, -1, 16}, {6, 0, 16},  {5, 0, 32},  {6, 0, 16},  {7, -1, 16}, {8, 0, 32},
    {9, 0, 16},  {8, 0, 16},  {5, 0, 16},  {4, -1, 16}, {3, 0, 16},  {2, 0, 32},  {3, 0, 16},
    {4, -1, 16}, {5, 0, 64},  {12, 0, 16}, {13, 0, 16}, {19, 0, 32}, {26, 0, 48}, {29, 0, 64},
};

TEST_F(SungPhrase, EveryNoteIsSungAtItsStaffPositionsPitch) {
    ASSERT_TRUE(std::filesystem::exists(builtFile("SOLFEJ.pcm"))) << "the build makes SOLFEJ.pcm";
    std::filesystem::create_symlink(builtFile("SOLFEJ.pcm"), path("SOLFEJ.pcm"));
    const int first = plan.upper() + 1;
    for (const PhraseNote& n : kPhrase)
        addNote(n.position, pitch.pitchIndex(n.position, n.accidental), n.ticks);
    passage(1, first, plan.upper());
    auto c = context();
    renderNoteNames(c, NoteNameStyle::Solfej, "eser");
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    const std::vector<double> heard = asDouble(test::wavSamples(path("eser.dat")));
    std::size_t onset = 0;
    double worst = 0;
    for (std::size_t k = 0; k < std::size(kPhrase); ++k) {
        const PhraseNote& n = kPhrase[k];
        // A syllable is heard until the next one starts over it.
        const std::size_t end =
            onset + std::min<std::size_t>(kSyllable, static_cast<std::size_t>(n.ticks) * 700);
        ASSERT_LE(end, heard.size());
        const std::vector<double> note(heard.begin() + static_cast<std::ptrdiff_t>(onset),
                                       heard.begin() + static_cast<std::ptrdiff_t>(end));
        const Span voiced = voicedPart(note);
        ASSERT_GT(voiced.to, voiced.from + kSettle + 2 * kFrame) << "note " << k + 1 << " is voiced";
        const double hz = sungHz(pitch, n.position);
        const double cents = centsOff(note, voiced.from + kSettle, voiced.to, hz);
        if (!(std::abs(cents) <= std::abs(worst))) worst = cents;
        EXPECT_LE(std::abs(cents), 2.0) << "note " << k + 1 << " (position " << n.position << ") at " << hz
                                        << " Hz: " << cents << " cents";
        onset += static_cast<std::size_t>(n.ticks) * 700;
    }
    std::printf("phrase: worst note %+.2f cents\n", worst);
}

}  // namespace
}  // namespace zelmor
