// Makes the sound recordings the program reads, into one folder (the program folder of
// the build):
//
//   zelmor_make_recordings OUT_FOLDER [SOUNDFONT]
//
//   <CODE>.pcm   22 recordings per instrument, lowest first, each exactly the
//                instrument's recording length, recording n at the frequency the note
//                bank assumes for it (its nominal koma frequency / tuning factor);
//   RITIM.pcm    the 18 percussion strokes at their fixed positions and lengths;
//   BONA.pcm     spoken note names, accidental words and numbers (espeak-ng, Turkish);
//   SOLFEJ.pcm   the syllables sung at each staff position's pitch (espeak-ng and sox),
//                each held at it exactly, its vowel sustained to a fade at its end.
//
// Instruments and strokes come from the General MIDI soundfont FluidR3_GM through
// libfluidsynth with reverb and chorus off; every note is tuned with a one-key tuning to
// its exact frequency. All files are raw 16-bit little-endian mono at 44,100 Hz.

#include <fluidsynth.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/mixing.h"
#include "audio/sample_tables.h"
#include "model/key_signatures.h"
#include "model/pitch.h"
#include "perform/instruments.h"
#include "tools/partial_resynthesis.h"
#include "tools/pitch_estimate.h"

namespace fs = std::filesystem;
using namespace zelmor;

namespace {

constexpr int kRate = 44100;
constexpr float kPeak = 24000.0f;
// The fade at the end of every recording (100 ms) and of every percussion stroke (25 ms).
constexpr std::size_t kEndFade = 4410, kStrokeFade = 1102;
// The rise at the start of every recording and every spoken or sung name (3 ms): one that
// starts mid-waveform would click where it is first heard.
constexpr std::size_t kStartFade = 132;
// The part of a recording that notes read, as far as it decides which side a bowed
// recording keeps (0.74 s).
constexpr std::size_t kPartLength = kPitchEstimateFft / 4;

// The recorded instruments: those the instrument table (perform/instruments.h) gives a
// General MIDI program to stand in for them, in index order.
constexpr std::size_t recordedCount() {
    std::size_t n = 0;
    for (const Instrument& i : kInstruments) n += i.soundfontProgram >= 0;
    return n;
}
constexpr std::array<const Instrument*, recordedCount()> recordedInstruments() {
    std::array<const Instrument*, recordedCount()> list{};
    std::size_t n = 0;
    for (const Instrument& i : kInstruments)
        if (i.soundfontProgram >= 0) list[n++] = &i;
    return list;
}
constexpr auto kVoices = recordedInstruments();

// Percussion: GM drum keys for the kind-1 (low) and kind-2 (high) strokes of each set;
// the three variants differ in strength.
struct StrokeKeys {
    std::vector<int> low, high;
};
const StrokeKeys kStrokeKeys[3] = {
    {{64, 54}, {54}},  // tef: low conga with the jingles, tambourine alone
    {{41, 36}, {62}},  // bendir: low floor tom over a bass drum, muted high conga
    {{45}, {65}},      // kudüm: low tom, high timbale
};
constexpr int kStrokeVelocity[3] = {120, 100, 80};

void fail(const std::string& why) {
    std::fprintf(stderr, "zelmor_make_recordings: %s\n", why.c_str());
    std::exit(1);
}

void writeRaw(const fs::path& path, const std::vector<std::int16_t>& samples) {
    const fs::path temp = path.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        std::vector<char> bytes(samples.size() * 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto u = static_cast<std::uint16_t>(samples[i]);
            bytes[2 * i] = static_cast<char>(u & 0xFF);
            bytes[2 * i + 1] = static_cast<char>(u >> 8);
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) fail("cannot write " + temp.string());
    }
    fs::rename(temp, path);
}

// Scales a mono float block so its peak is kPeak and stores it at `at`.
void storeNormalised(const std::vector<float>& mono, std::vector<std::int16_t>& out, std::size_t at) {
    float peak = 0;
    for (float v : mono) peak = std::max(peak, std::fabs(v));
    const float gain = peak > 0 ? kPeak / peak : 0;
    for (std::size_t i = 0; i < mono.size(); ++i)
        out[at + i] = static_cast<std::int16_t>(std::lrint(std::clamp(mono[i] * gain, -32767.0f, 32767.0f)));
}

// Reads a sound at any position between its samples: a Kaiser-windowed sinc of 16 taps,
// tabled at 512 fractions and interpolated between them.
class Interpolator {
  public:
    static constexpr int kTaps = 16, kPhases = 512;

    Interpolator() : table_((kPhases + 1) * kTaps) {
        const auto bessel0 = [](double x) {
            double sum = 1, term = 1;
            for (int k = 1; k < 30; ++k) {
                term *= (x / (2 * k)) * (x / (2 * k));
                sum += term;
            }
            return sum;
        };
        constexpr double kBeta = 8.0, kCutoff = 0.92;  // of the Nyquist frequency
        for (int p = 0; p <= kPhases; ++p) {
            const double frac = static_cast<double>(p) / kPhases;
            double sum = 0;
            float* row = &table_[static_cast<std::size_t>(p * kTaps)];
            for (int k = 0; k < kTaps; ++k) {
                const double x = static_cast<double>(k - kTaps / 2 + 1) - frac;  // taps -7..8
                const double r = x / (kTaps / 2);
                const double window =
                    std::abs(r) < 1 ? bessel0(kBeta * std::sqrt(1 - r * r)) / bessel0(kBeta) : 0;
                const double sinc = x == 0 ? 1 : std::sin(M_PI * kCutoff * x) / (M_PI * kCutoff * x);
                row[k] = static_cast<float>(kCutoff * sinc * window);
                sum += row[k];
            }
            for (int k = 0; k < kTaps; ++k) row[k] = static_cast<float>(row[k] / sum);
        }
    }

    // The sound at position `s` (samples from its start; silence outside it).
    float at(const std::vector<float>& x, double s) const {
        const double whole = std::floor(s);
        const double phase = (s - whole) * kPhases;
        const int p = std::min(kPhases - 1, static_cast<int>(phase));
        const auto a = static_cast<float>(phase - p);
        const float* r0 = &table_[static_cast<std::size_t>(p * kTaps)];
        const float* r1 = r0 + kTaps;
        const auto first = static_cast<std::ptrdiff_t>(whole) - kTaps / 2 + 1;
        float sum = 0;
        if (first >= 0 && first + kTaps <= static_cast<std::ptrdiff_t>(x.size())) {
            const float* v = x.data() + first;
            for (int k = 0; k < kTaps; ++k) sum += v[k] * (r0[k] + a * (r1[k] - r0[k]));
        } else {
            for (int k = 0; k < kTaps; ++k) {
                const std::ptrdiff_t i = first + k;
                if (i >= 0 && i < static_cast<std::ptrdiff_t>(x.size()))
                    sum += x[static_cast<std::size_t>(i)] * (r0[k] + a * (r1[k] - r0[k]));
            }
        }
        return sum;
    }

  private:
    std::vector<float> table_;
};

const Interpolator& interpolator() {
    static const Interpolator table;
    return table;
}

// The sound read at a rate that moves its fundamental from `hz` (one value per sample of
// the sound) to `target` (times `retune` at each output sample, where given): `length`
// samples, or as many as the sound gives when `length` is 0.
std::vector<float> readAlong(const std::vector<float>& sound, const std::vector<double>& hz, double target,
                             std::size_t length, const std::vector<double>& retune = {}) {
    const std::size_t n = sound.size();
    const Interpolator& read = interpolator();
    std::vector<float> out;
    out.reserve(length ? length : n);
    double s = 0;
    while ((length ? out.size() < length : true) && s < static_cast<double>(n - 1)) {
        out.push_back(read.at(sound, s));
        const auto i = static_cast<std::size_t>(s);
        const double f = hz[i] + (s - static_cast<double>(i)) * (hz[i + 1] - hz[i]);
        s += (out.size() <= retune.size() ? target * retune[out.size() - 1] : target) / f;
    }
    if (length) out.resize(length, 0.0f);
    return out;
}

// The processor time this thread has taken, in seconds.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The last `fade` samples fall to silence along a quarter sine squared.
void fadeEnd(std::vector<float>& sound, std::size_t fade) {
    fade = std::min(fade, sound.size());
    for (std::size_t k = 0; k < fade; ++k) {
        const double g = std::sin(M_PI / 2 * static_cast<double>(k) / static_cast<double>(fade));
        sound[sound.size() - 1 - k] *= static_cast<float>(g * g);
    }
}

// The gain of sample k of a rise over `fade` samples: a quarter sine squared from silence,
// so the onset stays where it is.
double fadeInGain(std::size_t k, std::size_t fade) {
    if (k >= fade) return 1.0;
    const double g = std::sin(M_PI / 2 * static_cast<double>(k) / static_cast<double>(fade));
    return g * g;
}

// The first `fade` samples rise from silence.
void fadeStart(std::vector<float>& sound, std::size_t fade) {
    for (std::size_t k = 0; k < std::min(fade, sound.size()); ++k)
        sound[k] *= static_cast<float>(fadeInGain(k, fade));
}

class Synth {
  public:
    explicit Synth(const std::string& soundfont) {
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        fluid_settings_setnum(settings_, "synth.gain", 0.5);
        synth_ = new_fluid_synth(settings_);
        if (fluid_synth_sfload(synth_, soundfont.c_str(), 1) == FLUID_FAILED)
            fail("cannot load the soundfont " + soundfont);
        // Channel 0 plays through a tuning whose keys each note retunes to its pitch.
        double pitches[128];
        for (int k = 0; k < 128; ++k) pitches[k] = 100.0 * k;
        fluid_synth_activate_key_tuning(synth_, 0, 0, "notes", pitches, 0);
        fluid_synth_activate_tuning(synth_, 0, 0, 0, 1);
    }
    ~Synth() {
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }

    // One note of `program` at exactly `hz`, `length` samples, mono.
    std::pair<std::vector<float>, std::vector<float>> note(int program, double hz, int length) {
        // The key nearest the pitch picks the soundfont's sample and is retuned to it.
        const double cents = 6900.0 + 1200.0 * std::log2(hz / 440.0);
        const int key = std::clamp(static_cast<int>(std::lround(cents / 100.0)), 0, 127);
        fluid_synth_tune_notes(synth_, 0, 0, 1, &key, &cents, 1);
        fluid_synth_program_change(synth_, 0, program);
        fluid_synth_cc(synth_, 0, 1, 0);  // no modulation wheel vibrato
        fluid_synth_noteon(synth_, 0, key, 100);
        // The key is held for the whole recording: plucked voices die away by themselves
        // as the string does, bowed and blown ones sound on.
        auto stereo = renderStereo(length);
        fluid_synth_all_sounds_off(synth_, 0);
        render(64);
        return stereo;
    }

    std::vector<float> stroke(const std::vector<int>& keys, int velocity, int length) {
        for (int k : keys) fluid_synth_noteon(synth_, 9, k, velocity);
        std::vector<float> mono = render(length);
        for (int k : keys) fluid_synth_noteoff(synth_, 9, k);
        fluid_synth_all_sounds_off(synth_, 9);
        render(64);
        return mono;
    }

  private:
    std::pair<std::vector<float>, std::vector<float>> renderStereo(int length) {
        std::vector<float> left(static_cast<std::size_t>(std::max(0, length)));
        std::vector<float> right(left.size());
        for (std::size_t done = 0; done < left.size();) {
            const int n = static_cast<int>(std::min<std::size_t>(4096, left.size() - done));
            fluid_synth_write_float(synth_, n, left.data() + done, 0, 1, right.data() + done, 0, 1);
            done += static_cast<std::size_t>(n);
        }
        return {std::move(left), std::move(right)};
    }
    std::vector<float> render(int length) {
        auto [left, right] = renderStereo(length);
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = 0.5f * (left[i] + right[i]);
        return left;
    }

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

void makeInstrument(const std::string& soundfont, const Instrument& voice, const AudioTables& tables,
                    const PitchTables& pitch, const fs::path& out) {
    Synth synth(soundfont);
    const int i = InstrumentIndex(voice.code);
    const int length = tables.SampleLengths[static_cast<std::size_t>(i)];
    std::vector<std::int16_t> file(static_cast<std::size_t>(length) * 22);
    for (int n = 2; n <= 23; ++n) {
        // Recording n serves the pitches whose nominal pitch is the one below; the file
        // holds the lowest recording (23) first.
        int nominal = 0;
        for (int p = 10; p <= 185 && nominal == 0; ++p)
            if (PitchToSampleNo(p) == n) nominal = PitchToSamplePitch(p);
        const double hz = static_cast<double>(pitch.KomaFrequencyTable[static_cast<std::size_t>(nominal)]) /
                          static_cast<double>(tables.TuningTable(i, n));
        auto [left, right] = synth.note(voice.soundfontProgram, hz, length + length / 16 + 4096);
        const auto from = static_cast<std::size_t>(mixingOf(voice.code).startOffset + 1323);
        // The recording is the rendered note with every partial held at its multiple of
        // `hz` (tools/partial_resynthesis.h): the soundfont's attack glides, its vibrato, a
        // sample a few cents off its key and partials out of line with each other are all
        // gone, the timbre and the noise of the bow or the pluck stay.
        const double started = threadSeconds();
        std::vector<float> mono;
        if (voice.oneSide) {
            // Of the two sides, the one whose partials agree best over the part notes read.
            const auto part = [&](const std::vector<float>& x) {
                return std::vector<double>(x.begin() + static_cast<std::ptrdiff_t>(from),
                                           x.begin() + static_cast<std::ptrdiff_t>(from + kPartLength));
            };
            mono =
                holdPartials(partialSpread(part(left), hz) <= partialSpread(part(right), hz) ? left : right,
                             hz, static_cast<std::size_t>(length), from);
        } else {
            for (std::size_t k = 0; k < left.size(); ++k) left[k] = 0.5f * (left[k] + right[k]);
            mono = holdPartials(left, hz, static_cast<std::size_t>(length), from);
        }
        if (std::getenv("ZELMOR_RECORDINGS_TRACE")) {
            // The pitch held over the part notes read, 10 ms frame by frame.
            const std::vector<double> frames =
                framePitches(std::vector<double>(mono.begin(), mono.end()), hz, 441);
            double worst = 0;
            for (std::size_t k = from / 441 + 1; k < std::min(frames.size(), (from + 31752) / 441); ++k)
                if (std::fabs(1200 * std::log2(frames[k] / hz)) > std::fabs(worst))
                    worst = 1200 * std::log2(frames[k] / hz);
            std::fprintf(stderr, "%s %d: frames up to %.2f cents off, held in %.0f ms of processor time\n",
                         std::string(voice.code).c_str(), n, worst, 1000 * (threadSeconds() - started));
        }
        // A note held longer than the recording ends with it, not with a click.
        fadeEnd(mono, kEndFade);
        fadeStart(mono, kStartFade);
        storeNormalised(mono, file, static_cast<std::size_t>(23 - n) * static_cast<std::size_t>(length));
    }
    writeRaw(out / (std::string(voice.code) + ".pcm"), file);
}

void makeRhythm(const std::string& soundfont, const AudioTables& tables, const fs::path& out) {
    Synth synth(soundfont);
    std::vector<std::int16_t> file(static_cast<std::size_t>(kRhythmRecordingBytes / 2));
    for (int set = 1; set <= 3; ++set) {
        for (int kind = 1; kind <= 2; ++kind) {
            for (int variant = 1; variant <= 3; ++variant) {
                const int length = tables.PercussionLengths(kind, variant, set);
                const auto at =
                    static_cast<std::size_t>((tables.PercussionOffsets(kind, variant, set) - 1) / 2);
                const StrokeKeys& keys = kStrokeKeys[set - 1];
                std::vector<float> mono =
                    synth.stroke(kind == 1 ? keys.low : keys.high, kStrokeVelocity[variant - 1], length);
                // A stroke longer than its slot would be cut mid-sound: its end fades out
                // (the onset stays where it is).
                fadeEnd(mono, kStrokeFade);
                // The strokes keep their relative strength: a fixed gain, not each its own peak.
                for (std::size_t j = 0; j < mono.size(); ++j)
                    file[at + j] = static_cast<std::int16_t>(
                        std::lrint(std::clamp(mono[j] * 60000.0f, -32767.0f, 32767.0f)));
            }
        }
    }
    writeRaw(out / "RITIM.pcm", file);
}

// --- Speech -------------------------------------------------------------------------------

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Says `text` with espeak-ng's Turkish voice, through sox into 44,100 Hz mono samples,
// leading silence cut; `soxEffects` are applied after that.
std::vector<std::int16_t> speak(const fs::path& scratch, const std::string& name, const std::string& text,
                                const std::string& voice, const std::string& soxEffects,
                                const std::string& espeakOptions = "-s 140") {
    const fs::path wav = scratch / (name + ".wav");
    const fs::path raw = scratch / (name + ".raw");
    const std::string cmd = "espeak-ng -v " + voice + " " + espeakOptions + " -w " + quoted(wav.string()) +
                            " " + quoted(text) + " && sox " + quoted(wav.string()) +
                            " -r 44100 -c 1 -b 16 -e signed-integer -L -t raw " + quoted(raw.string()) +
                            " silence 1 0.005 0.5% " + soxEffects + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) fail("espeak-ng or sox failed: " + cmd);
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    return samples;
}

// Copies at most `room` samples of `what` into `file` at sample `at`, rising from silence
// at its start and fading the last 10 ms out when it had to be cut.
void place(std::vector<std::int16_t>& file, std::size_t at, const std::vector<std::int16_t>& what,
           std::size_t room) {
    const std::size_t n = std::min(what.size(), room);
    const std::size_t fade = n < what.size() ? std::min<std::size_t>(441, n) : 0;
    for (std::size_t i = 0; i < n; ++i) {
        double v = what[i] * fadeInGain(i, kStartFade);
        if (i + fade >= n && fade > 0) v *= static_cast<double>(n - i) / static_cast<double>(fade);
        file[at + i] = static_cast<std::int16_t>(std::lrint(v));
    }
}

void makeBona(const fs::path& scratch, const fs::path& out) {
    std::vector<std::int16_t> file(1160004 / 2 + 1);
    for (int m = 0; m <= 6; ++m) {
        const char* name = noteClassName(noteClassOfPosition(m + 1));
        place(file, static_cast<std::size_t>(m) * 20000,
              speak(scratch, "name" + std::to_string(m), name, "tr", ""), 20000);
    }
    place(file, 140000, speak(scratch, "diyez", "diyez", "tr", ""), 40000);
    place(file, 180000, speak(scratch, "bemol", "bemol", "tr", ""), 40000);
    const char* numbers[] = {"bir", "iki", "üç", "dört", "beş", "altı", "yedi", "sekiz"};
    for (int k = 1; k <= 8; ++k)
        place(file, 220000 + static_cast<std::size_t>(k - 1) * 40000,
              speak(scratch, "number" + std::to_string(k), numbers[k - 1], "tr", ""), 40000);
    place(file, 540000, speak(scratch, "naturel", "natürel", "tr", ""), 40000);
    writeRaw(out / "BONA.pcm", file);
}

// --- Sung names ---------------------------------------------------------------------------

// What 10 ms frames of a sound say about its voice: how loud each is and, where it is
// periodic, its fundamental.
struct VoiceFrames {
    static constexpr std::size_t kFrame = 441;
    std::vector<double> level, periodicity, hz;

    explicit VoiceFrames(const std::vector<float>& s) {
        constexpr std::size_t kShortest = kRate / 1000, kLongest = kRate / 45;
        for (std::size_t at = 0; at + kFrame + kLongest + 1 < s.size(); at += kFrame) {
            double e = 0;
            for (std::size_t i = at; i < at + kFrame; ++i) e += double(s[i]) * s[i];
            level.push_back(std::sqrt(e / kFrame));
            // Normalised autocorrelation: the first lag that comes close to the best one
            // is the period (its multiples correlate as well), refined by a parabola.
            std::vector<double> c(kLongest + 2, 0);
            for (std::size_t lag = kShortest - 1; lag <= kLongest + 1; ++lag) {
                double xy = 0, yy = 0;
                for (std::size_t i = at; i < at + kFrame; ++i) {
                    xy += double(s[i]) * s[i + lag];
                    yy += double(s[i + lag]) * s[i + lag];
                }
                c[lag] = e > 0 && yy > 0 ? xy / std::sqrt(e * yy) : 0;
            }
            double best = 0;
            for (std::size_t lag = kShortest; lag <= kLongest; ++lag) best = std::max(best, c[lag]);
            std::size_t period = 0;
            for (std::size_t lag = kShortest; lag <= kLongest && period == 0; ++lag)
                if (c[lag] >= 0.9 * best && c[lag] >= c[lag - 1] && c[lag] >= c[lag + 1]) period = lag;
            periodicity.push_back(best);
            if (period == 0) {
                hz.push_back(0);
                continue;
            }
            const double l = c[period - 1], m = c[period], r = c[period + 1];
            const double den = l - 2 * m + r;
            hz.push_back(kRate / (static_cast<double>(period) + (den < 0 ? 0.5 * (l - r) / den : 0)));
        }
    }
    std::size_t size() const { return level.size(); }
    bool voiced(std::size_t k, double loudest) const {
        return k < size() && level[k] >= 0.1 * loudest && periodicity[k] >= 0.8 && hz[k] > 0;
    }
    double loudest() const { return level.empty() ? 0 : *std::max_element(level.begin(), level.end()); }
    // The voiced part in samples: from the first of three voiced frames in a row to the
    // end of the last voiced frame; empty when there is none.
    std::pair<std::size_t, std::size_t> voicedPart() const {
        const double top = loudest();
        std::size_t k = 0;
        while (k < size() && !(voiced(k, top) && voiced(k + 1, top) && voiced(k + 2, top))) ++k;
        if (k >= size()) return {0, 0};
        std::size_t last = k;
        for (std::size_t j = k; j < size(); ++j)
            if (voiced(j, top)) last = j;
        return {k * kFrame, (last + 1) * kFrame};
    }
    // The median fundamental of the voiced frames, or 0.
    double medianHz() const {
        const double top = loudest();
        std::vector<double> v;
        for (std::size_t k = 0; k < size(); ++k)
            if (voiced(k, top)) v.push_back(hz[k]);
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
};

std::vector<float> toFloat(const std::vector<std::int16_t>& s) { return {s.begin(), s.end()}; }

// The singers: espeak-ng's Turkish voice as a man and as a woman, each speaking on one
// pitch (range 0) that the pitch setting (0..99) raises.
constexpr const char* kSingers[] = {"tr", "tr+f5"};

std::string monotone(const std::string& text, int pitchSetting) {
    return "<speak><prosody range=\"0\" pitch=\"" + std::to_string(pitchSetting) + "\">" + text +
           "</prosody></speak>";
}

// Where a singer's pitch setting puts the voice.
struct Reach {
    const char* singer;
    int setting;
    double hz;
};

std::vector<Reach> singersReach(const fs::path& scratch) {
    std::vector<Reach> reach;
    for (const char* singer : kSingers) {
        double below = 0;
        for (int setting = 0; setting <= 99; setting += 3) {
            const std::vector<float> probe =
                toFloat(speak(scratch, "reach", monotone("lao", setting), singer, "", "-m -s 140"));
            const double hz = VoiceFrames(probe).medianHz();
            // A higher setting sounds a little higher: a reading out of that line is
            // the measure mistaking a partial for the fundamental.
            if (hz <= below || (below > 0 && hz > 1.2 * below)) continue;
            reach.push_back({singer, setting, hz});
            below = hz;
        }
    }
    return reach;
}

// Sings `syllable` at `target` Hz for `length` samples. The synthesizer does most of the
// work: the singer and pitch setting nearest the target speak it on one pitch, and sox
// moves it by a fixed interval where no setting reaches. Its voiced part is then read
// along its measured fundamental so that it holds the target exactly (the unvoiced onset
// is read as it is), and the last vowel is held from its loudest point on by
// overlapping grains of itself, each shifted by whole periods so that they add up in
// phase, until the syllable fades out at its end.
std::vector<float> sing(const fs::path& scratch, const std::vector<Reach>& reach, const std::string& name,
                        const std::string& syllable, double target, std::size_t length) {
    const Reach* nearest = &reach.front();
    for (const Reach& r : reach)
        if (std::fabs(std::log(r.hz / target)) < std::fabs(std::log(nearest->hz / target))) nearest = &r;
    const double shift = 1200.0 * std::log2(target / nearest->hz);
    std::string effects;
    if (std::fabs(shift) > 50) {
        char pitch[32];
        std::snprintf(pitch, sizeof pitch, "pitch %.1f", shift);
        effects = pitch;
    }
    const std::vector<float> spoken = toFloat(
        speak(scratch, name, monotone(syllable, nearest->setting), nearest->singer, effects, "-m -s 140"));
    const VoiceFrames frames(spoken);
    const auto [from, to] = frames.voicedPart();
    const double heardHz = frames.medianHz();
    if (to <= from || heardHz <= 0) fail("no voice in the syllable " + syllable);

    // The fundamental from the voiced part on; before it the sound is read as it is. The
    // synthetic voice jitters from period to period, so the track follows it over one
    // period (its smoothing spans two periods of twice the pitch) rather than four.
    const FundamentalTrack heard = trackFundamental(spoken.data(), spoken.size(), {heardHz}, 2 * heardHz);
    double loudest = 0;
    for (std::size_t i = from; i < to; ++i) loudest = std::max(loudest, heard.level[i]);
    std::vector<double> hz(spoken.size(), target);
    const double wide = std::pow(2.0, 400.0 / 1200);
    double last = heardHz;
    for (std::size_t i = from; i < spoken.size(); ++i) {
        const double ratio = heard.hz[i] / heardHz;
        if (i < to && heard.level[i] > loudest * 1e-2 && ratio < wide && ratio > 1 / wide) last = heard.hz[i];
        hz[i] = last;
    }
    const std::vector<float> flat = readAlong(spoken, hz, target, 0);

    // The last vowel's loudest point: the loudest frame of the second half of the
    // voiced part, which ends where the reading moved it.
    const VoiceFrames flatFrames(flat);
    const auto [flatFrom, flatTo] = flatFrames.voicedPart();
    constexpr std::size_t F = VoiceFrames::kFrame;
    std::size_t peak = (flatFrom + flatTo) / 2 / F;
    for (std::size_t k = peak; k < flatTo / F && k < flatFrames.size(); ++k)
        if (flatFrames.level[k] > flatFrames.level[peak]) peak = k;
    const std::size_t hold = peak * F + F / 2;

    // Grains of 40 ms (at least six periods) every half grain, taken from up to half a
    // grain before the hold point and brought to its level.
    const double period = kRate / target;
    const auto half = std::max<std::size_t>(882, static_cast<std::size_t>(std::lround(3 * period)));
    const std::size_t wander = half;
    const auto levelAround = [&](double centre) {
        double e = 0;
        const auto first = static_cast<std::ptrdiff_t>(centre) - static_cast<std::ptrdiff_t>(half);
        for (std::ptrdiff_t i = first; i < first + static_cast<std::ptrdiff_t>(2 * half); ++i)
            if (i >= 0 && i < static_cast<std::ptrdiff_t>(flat.size()))
                e += double(flat[static_cast<std::size_t>(i)]) * flat[static_cast<std::size_t>(i)];
        return std::sqrt(e / (2 * half));
    };
    const double holdLevel = levelAround(static_cast<double>(hold));
    std::vector<float> out(length, 0.0f);
    for (std::size_t i = 0; i < std::min(hold, length); ++i) out[i] = i < flat.size() ? flat[i] : 0.0f;
    const Interpolator& read = interpolator();
    for (std::size_t j = 0;; ++j) {
        const double centre = static_cast<double>(hold + j * half);
        if (centre - half >= static_cast<double>(length)) break;
        // The source wanders back and forth before the hold point, so no single grain
        // repeats as a buzz.
        const double source = static_cast<double>(hold) - wander * 0.5 * (1 - std::cos(M_PI * j / 3.0));
        const double delay = std::round((centre - source) / period) * period;
        const double sourceLevel = levelAround(centre - delay);
        const double gain = sourceLevel > 0 ? holdLevel / sourceLevel : 0;
        for (std::size_t i = j == 0 ? hold : hold + (j - 1) * half; i < hold + (j + 1) * half && i < length;
             ++i) {
            const double u = (static_cast<double>(i) - centre) / half;  // -1..1
            const double w = 0.5 + 0.5 * std::cos(M_PI * u);
            out[i] += static_cast<float>(gain * w * read.at(flat, static_cast<double>(i) - delay));
        }
    }
    fadeEnd(out, kEndFade);
    fadeStart(out, kStartFade);
    return out;
}

void makeSolfej(const fs::path& scratch, const PitchTables& pitch, const fs::path& out) {
    // 30 segments of 200,000 samples (the last one only as long as its used part); a
    // note uses the first 27,002 samples of its segment.
    constexpr std::size_t kSegment = 200000, kUsed = 27002;
    std::vector<std::int16_t> file(29 * kSegment + kUsed);
    const std::vector<Reach> reach = singersReach(scratch);
    if (reach.empty()) fail("espeak-ng gave no voiced sound");
    for (int p = 1; p <= 29; ++p) {
        // Sung in the voice's own range, as a singer takes the high positions an octave
        // or two down: the pitch class is the staff position's.
        double hz = pitch.KomaFrequencyTable[static_cast<std::size_t>(pitch.pitchIndex(p, 0))];
        while (hz > 392.0) hz /= 2;
        const std::string syllable = std::string(noteClassName(noteClassOfPosition(p))) + "o";
        const std::vector<float> sung = sing(scratch, reach, "sung" + std::to_string(p), syllable, hz, kUsed);
        storeNormalised(sung, file, static_cast<std::size_t>(p - 1) * kSegment);
    }
    // Segment 30 (the timed element without pitch) stays silent.
    writeRaw(out / "SOLFEJ.pcm", file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zelmor_make_recordings OUT_FOLDER [SOUNDFONT]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const std::string soundfont = argc > 2 ? argv[2] : "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    fs::create_directories(out);
    const fs::path scratch = out / ".recordings-scratch";
    fs::create_directories(scratch);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);

    AudioTables tables;
    tables.build();
    const PitchTables pitch = PitchTables::built();

    // The synthesizer library fills its shared tables when its first synthesizer is made:
    // one made and dropped here does that before the workers start making theirs at once.
    {
        fluid_settings_t* settings = new_fluid_settings();
        delete_fluid_synth(new_fluid_synth(settings));
        delete_fluid_settings(settings);
    }
    // One synthesizer per instrument, a few at a time.
    std::vector<std::thread> workers;
    const unsigned parallel = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    std::mutex m;
    std::size_t next = 0;
    const std::size_t jobs = std::size(kVoices) + 3;
    for (unsigned w = 0; w < parallel; ++w) {
        workers.emplace_back([&] {
            for (;;) {
                std::size_t job;
                {
                    std::lock_guard lock(m);
                    if (next >= jobs) return;
                    job = next++;
                }
                if (job < std::size(kVoices))
                    makeInstrument(soundfont, *kVoices[job], tables, pitch, out);
                else if (job == std::size(kVoices))
                    makeRhythm(soundfont, tables, out);
                else if (job == std::size(kVoices) + 1)
                    makeBona(scratch, out);
                else
                    makeSolfej(scratch, pitch, out);
            }
        });
    }
    for (auto& w : workers) w.join();
    fs::remove_all(scratch);
    return 0;
}
