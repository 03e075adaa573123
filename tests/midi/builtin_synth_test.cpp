// The built-in synthesizer, rendered offline: a bent note sounds at its koma's pitch.

#include "platform/builtin_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "midi/degree_tables.h"
#include "midi/midi_out.h"
#include "model/pitch.h"
#include "platform/midi_output.h"

namespace zelmor::testing {
namespace {

constexpr double kRate = BuiltinSynth::kSampleRate;

// The frequency in [low, high] where a Hann-windowed spectrum of the samples peaks,
// found on a fine grid and refined by halving the step.
double peakFrequency(const std::vector<double>& x, double low, double high) {
    const std::size_t n = x.size();
    std::vector<double> w(n);
    for (std::size_t i = 0; i < n; ++i) w[i] = x[i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
    auto power = [&](double f) {
        double re = 0, im = 0;
        const double step = 2 * M_PI * f / kRate;
        for (std::size_t i = 0; i < n; ++i) {
            re += w[i] * std::cos(step * i);
            im -= w[i] * std::sin(step * i);
        }
        return re * re + im * im;
    };
    double best = low, bestPower = -1, step = 0.5;
    for (double f = low; f <= high; f += step)
        if (const double p = power(f); p > bestPower) bestPower = p, best = f;
    for (; step > 0.005; step /= 2)
        for (double f : {best - step, best + step})
            if (const double p = power(f); p > bestPower) bestPower = p, best = f;
    return best;
}

// One second of a note at degree d and variant k on the instrument, after its attack.
double soundingFrequency(BuiltinSynth& synth, int program, int degree, int variant) {
    const DegreeTables t = DegreeTables::built();
    const int bend = t.bend(degree, variant), note = t.DrcMidi[degree];
    const BendBytes b = SplitBend14(bend);
    synth.reset();
    synth.shortMessage(PackShortMsg(0xB0, 0, 0));
    synth.shortMessage(PackShortMsg(0xC0, program, 0));
    synth.shortMessage(PackShortMsg(0xE0, b.lsb, b.msb));
    synth.shortMessage(PackShortMsg(0x90, note, 127));
    std::vector<std::int16_t> frames(static_cast<std::size_t>(kRate * 1.5) * 2);
    synth.render(frames.data(), static_cast<int>(frames.size() / 2));
    synth.shortMessage(PackShortMsg(0x90, note, 0));
    std::vector<double> left;
    for (std::size_t i = static_cast<std::size_t>(kRate * 0.3); i < static_cast<std::size_t>(kRate * 1.3);
         ++i)
        left.push_back(frames[2 * i]);
    const double equal = 440 * std::pow(2.0, (note - 69) / 12.0);
    // Half a semitone either way around the unbent note: the bend is at most 2.33 komas.
    return peakFrequency(left, equal * std::pow(2.0, -0.6 / 12), equal * std::pow(2.0, 0.6 / 12));
}

// A reset stops every sound at once, whatever was sounding: the device opened next begins
// in silence, not with the end of the last notes.
TEST(BuiltinSynth, AResetLeavesNothingSounding) {
    const std::string font = generalMidiSoundFont();
    if (font.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    std::string error;
    auto synth = BuiltinSynth::create(font, &error);
    ASSERT_TRUE(synth) << error;
    std::vector<std::int16_t> frames(256 * 2);
    // The piano, an organ, strings and the clarinet, a chord of four held.
    for (const int program : {0, 19, 48, 71}) {
        SCOPED_TRACE(program);
        synth->shortMessage(PackShortMsg(0xC0, program, 0));
        for (const int note : {57, 60, 64, 69}) synth->shortMessage(PackShortMsg(0x90, note, 127));
        for (int i = 0; i < 80; ++i) synth->render(frames.data(), 256);
        synth->reset();
        synth->render(frames.data(), 256);
        int peak = 0;
        for (const std::int16_t s : frames) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // The library's dither is all that is left.
        EXPECT_LE(peak, 2);
    }
}

TEST(BuiltinSynth, BentNotesSoundAtTheirKomaPitch) {
    const std::string font = generalMidiSoundFont();
    if (font.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
    std::string error;
    auto synth = BuiltinSynth::create(font, &error);
    ASSERT_TRUE(synth) << error;
    const PitchTables pitch = PitchTables::built();
    struct Case {
        int degree, variant;
    };
    // A itself, a koma above it, two komas and a third above, a third below the koma under
    // it, A and the koma above it an octave lower, and degrees where a whole tone of nine
    // komas of 2/9 semitone would miss by 2.6 to 4.6 cents (G, G less two komas, a third
    // above B flat and a half koma). The piano, the player's first instrument; its samples
    // are tuned to within a cent from G to B flat and an octave lower (other instruments,
    // and the piano's B to D above, are several cents off before any bend).
    for (const Case& c : std::vector<Case>{
             {93, 0}, {92, 0}, {91, 1}, {94, -1}, {146, 0}, {145, 0}, {102, 0}, {104, 0}, {87, 1}}) {
        const double expected = pitch.KomaFrequencyTable[static_cast<std::size_t>(c.degree)] *
                                std::pow(2.0, c.variant / 3.0 / 53);
        const double heard = soundingFrequency(*synth, 0, c.degree, c.variant);
        const double cents = 1200 * std::log2(heard / expected);
        EXPECT_LT(std::abs(cents), 2.0) << "degree " << c.degree << " variant " << c.variant << ": " << heard
                                        << " Hz against " << expected << " Hz";
    }
}

}  // namespace
}  // namespace zelmor::testing
