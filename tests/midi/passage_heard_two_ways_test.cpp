// A passage played over MIDI sounds as its rendered WAV does: every note begins at the same
// moment, the tempo sliding from the entry to the exit tempo within notes as between them,
// and sounds at the same pitch, in the passage's çeşni. The WAV is measured on its samples
// with estimators of the test's own; the MIDI play is timed by a clock the test moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "audio/passage_render.h"
#include "midi/midi_player.h"
#include "perform/playback_notes.h"
#include "tests/audio/partial_pitch.h"
#include "tests/audio/sound_fixture.h"
#include "tests/support/recording_midi_output.h"

namespace zelmor::testing {
namespace {

constexpr double kRate = 44100;

// Waits that move the test's clock instead of waiting.
class MovingClockSleeper : public Sleeper {
  public:
    void Sleep(double ms) override {
        now += std::chrono::duration_cast<RecordingMidiOutput::Clock::duration>(
            std::chrono::duration<double, std::milli>(ms));
    }
    RecordingMidiOutput::Clock::time_point now{};
};

class QuietDeviceList : public MidiPlayerHost {
  public:
    void showDeviceRow(int) override {}
};

// One note over MIDI: when it began (ms from the start of the play), its key and the bend
// in force when it was struck.
struct MidiNote {
    double ms;
    int key, bend;
    // Cents above MIDI note 0, with the General MIDI bend range of two semitones.
    double cents() const { return 100.0 * key + (bend - 8192) * 200.0 / 8192.0; }
};

// The ticked passages played over MIDI at once, on a clock the test moves.
std::vector<MidiNote> playedOverMidi(Score& score, const GenusTable& genera, PerformState& plan) {
    ScriptedDialogs dialogs;
    RecordingMidiOutput device;
    device.devices = {{"Synth"}};
    MovingClockSleeper sleeper;
    device.clock = [&] { return sleeper.now; };
    QuietDeviceList host;
    MidiPlayer player{MidiPlayerContext{score, genera, plan, dialogs, device, sleeper, host, {}}};
    player.load();
    device.messages.clear();
    device.messageTimes.clear();
    const auto start = sleeper.now;
    player.yürüt11();
    std::vector<MidiNote> notes;
    int bend = 8192;
    for (std::size_t i = 0; i < device.messages.size(); ++i) {
        const std::uint32_t m = device.messages[i];
        const int status = static_cast<int>(m & 0xF0), a = static_cast<int>(m >> 8 & 0x7F),
                  b = static_cast<int>(m >> 16 & 0x7F);
        if (status == 0xE0) bend = a | b << 7;
        if (status == 0x90 && b != 0)
            notes.push_back(
                {std::chrono::duration<double, std::milli>(device.messageTimes[i] - start).count(), a, bend});
    }
    return notes;
}

// The hertz of a koma pitch index by the 53-koma octave, with index 93 at 440 Hz.
double komaHz(int pitch) { return 440.0 * std::pow(2.0, (93 - pitch) / 53.0); }

// The strength of the frequency `hz` in the samples around `centre`: the amplitude of that
// sinusoid in a Hann window of `width` samples.
double amplitudeAt(const std::vector<std::int16_t>& s, double hz, std::int64_t centre, int width) {
    std::complex<double> sum = 0;
    double weights = 0;
    for (int i = 0; i < width; ++i) {
        const std::int64_t k = centre - width / 2 + i;
        if (k < 0 || k >= std::ssize(s)) continue;
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / width);
        sum += w * static_cast<double>(s[static_cast<std::size_t>(k)]) *
               std::polar(1.0, -2 * M_PI * hz * static_cast<double>(k) / kRate);
        weights += w;
    }
    return 2 * std::abs(sum) / weights;
}

// Where a note of `hz` begins in the rendered samples, looked for from sample `from` on.
// A rendered note comes in along a straight line from silence (the fade-in of its tone),
// so its strength at its frequency, measured over a window that lies wholly within the
// note, rises in a straight line: the onset is where that line meets zero. The line is
// fitted below the place where the note is first strong, well above what the notes around
// it leak into its frequency, and only where the window has left the onset behind.
double onsetMs(const std::vector<std::int16_t>& s, double hz, std::int64_t from) {
    constexpr int kWindow = 882;  // 20 ms
    constexpr int kStep = 22;     // half a millisecond
    constexpr double kStrong = 3000;
    std::int64_t strong = from;
    while (strong < std::ssize(s) && amplitudeAt(s, hz, strong, kWindow) < kStrong) strong += kStep;
    if (strong >= std::ssize(s)) return -1;
    // 16 ms before that place to 8 ms after it.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::int64_t t = strong - 706; t <= strong + 353; t += kStep) {
        const double x = static_cast<double>(t), y = amplitudeAt(s, hz, t, kWindow);
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double at = (sy - slope * sx) / n;
    if (!(slope > 0)) return -1;
    return -at / slope / kRate * 1000.0;
}

struct Step {
    int kind;  // staff position of a note, 31 for a rest
    int ticks;
    int channel = 0;
};

class PassageHeardTwoWays : public ::testing::Test, public test::SoundFixture {
  protected:
    // A passage of `steps` at the given tempos, its notes cycling through four pitches far
    // enough apart to be told apart in a short window.
    PassageRecord& passageOf(int p, const std::vector<Step>& steps, int tempoIn, int tempoOut) {
        const int first = plan.upper() + 1;
        for (const Step& s : steps)
            addNote(s.kind, s.kind == 31 ? 0 : pitch.pitchIndex(s.kind, 0), s.ticks, s.channel);
        PassageRecord& r = passage(p, first, plan.upper());
        r.TempoIn = static_cast<std::uint8_t>(tempoIn);
        r.TempoOut = static_cast<std::uint8_t>(tempoOut);
        return r;
    }
};

// Two passages of a şarkı's pace, one speeding up from 80 to 160 and one slowing down from
// 160 to 60, with rests, notes of many lengths, a note on channel 1 (counted in the
// passage's length, not played by its melody on channel 0) and one on channel 2 (neither):
// every note begins in the WAV and over MIDI within 10 ms of the other.
TEST_F(PassageHeardTwoWays, EveryOnsetOfASlidingPassageAgreesWithinTenMs) {
    // Staff positions 17, 13, 10 and 8: about 262, 391, 522 and 660 Hz.
    const std::vector<Step> speeding = {
        {17, 16}, {13, 24}, {10, 8},     {31, 16}, {8, 32},  {17, 12}, {13, 16},    {31, 8},  {10, 24},
        {8, 16},  {17, 8},  {13, 32, 1}, {10, 16}, {31, 16}, {8, 8},   {17, 48, 2}, {13, 24}, {10, 16},
        {8, 12},  {31, 24}, {17, 16},    {13, 8},  {10, 32}, {8, 16},  {31, 8},     {17, 24}, {13, 16},
    };
    const std::vector<Step> slowing = {
        {10, 16}, {8, 8},   {31, 16}, {17, 24}, {13, 16}, {10, 12}, {8, 32},  {31, 8}, {17, 16},
        {13, 8},  {10, 24}, {8, 16},  {31, 32}, {17, 16}, {13, 12}, {10, 16}, {8, 24}, {17, 8},
    };
    passageOf(1, speeding, 80, 160);
    passageOf(2, slowing, 160, 60);
    SoundRenderer r(context());
    r.But_SazKaydet_Click("eser");
    ASSERT_TRUE(dialogs.shown.empty());
    const std::vector<std::int16_t> wav = test::wavSamples(path("eser.dat"));

    const std::vector<MidiNote> midi = playedOverMidi(score, genera, plan);
    // The notes the melody plays: every note of channel 0.
    std::vector<int> kinds;
    for (const auto* steps : {&speeding, &slowing})
        for (const Step& s : *steps)
            if (s.kind != 31 && s.channel == 0) kinds.push_back(s.kind);
    ASSERT_EQ(midi.size(), kinds.size());

    double worst = 0;
    std::int64_t from = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const double hz = komaHz(pitch.pitchIndex(kinds[k], 0));
        const double wavMs = onsetMs(wav, hz, from);
        EXPECT_NEAR(wavMs, midi[k].ms, 10.0) << "note " << k << " at " << hz << " Hz";
        worst = std::max(worst, std::abs(wavMs - midi[k].ms));
        from = static_cast<std::int64_t>(wavMs / 1000 * kRate) + 441;
    }
    // The last note of the speeding passage is the one its old MIDI timing put 150 ms late.
    std::printf("[ measured ] %zu onsets, the WAV's and MIDI's at most %.2f ms apart; the last at %.1f ms\n",
                kinds.size(), worst, midi.back().ms);
}

// A passage in Mansur ahenk with the çeşni "Dügah da Hicaz": each of its notes, the bent
// ones rising and falling and the others, sounds over MIDI (key and bend) within 5 cents of
// the pitch measured in the WAV.
TEST_F(PassageHeardTwoWays, EveryNoteInTheCesniSoundsAtOnePitchWithinFiveCents) {
    // From the leading note below Dügah up to the fourth degree above it and back, with
    // notes outside the çeşni at either end.
    const std::vector<int> kinds = {17, 16, 15, 14, 13, 12, 11, 10, 11, 12, 13, 14, 15, 16, 17};
    for (int kind : kinds) addNote(kind, pitch.pitchIndex(kind, 0), 32);
    SeyirYönüBul(plan);
    PassageRecord& r = passage(1, 1, plan.upper());
    r.Transpose[0] = 31;                                    // Mansur
    score.Header.PassageGenus[0] = GenusChoice{1, 15, {}};  // Hicaz on Dügah
    SoundRenderer renderer(context());
    renderer.But_SazKaydet_Click("eser");
    ASSERT_TRUE(dialogs.shown.empty());
    const std::vector<std::int16_t> wav = test::wavSamples(path("eser.dat"));
    const std::vector<MidiNote> midi = playedOverMidi(score, genera, plan);
    ASSERT_EQ(midi.size(), kinds.size());

    constexpr std::size_t kNote = 33075;  // a quarter at 80
    int bent = 0;
    double worst = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        // The middle of the note, clear of its fade-in and of its end.
        std::vector<double> x;
        for (std::size_t i = k * kNote + kNote / 5; i < (k + 1) * kNote - kNote / 10; ++i)
            x.push_back(wav[i]);
        const double written = komaHz(pitch.pitchIndex(kinds[k], 0) + 31);
        const double hz = test::measuredFundamental(x, written, 150);
        ASSERT_GT(hz, 0) << "note " << k;
        const double wavCents = 6900 + 1200 * std::log2(hz / 440.0);
        EXPECT_NEAR(wavCents, midi[k].cents(), 5.0) << "note " << k << " on staff position " << kinds[k];
        worst = std::max(worst, std::abs(wavCents - midi[k].cents()));
        if (std::abs(1200 * std::log2(hz / written)) > 20) ++bent;
    }
    // The second degree (a koma down) and the third (four komas and a third up) are bent,
    // rising and falling; the tonic, the leading note and the fourth lie where written.
    EXPECT_EQ(bent, 4);
    std::printf("[ measured ] %d of %zu notes bent by the çeşni; WAV and MIDI at most %.2f cents apart\n",
                bent, kinds.size(), worst);
}

}  // namespace
}  // namespace zelmor::testing
