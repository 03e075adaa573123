#include "audio/mixing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "perform/instruments.h"

namespace zelmor {

namespace {

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
std::int64_t roundEven(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

}  // namespace

std::array<std::uint8_t, kWavHeaderBytes> BuildWavHeader(std::int64_t samples, int channels, int sampleRate,
                                                         int bitsPerSample) {
    std::array<std::uint8_t, kWavHeaderBytes> h{};
    const int blockAlign = channels * bitsPerSample / 8;
    const auto dataSize = static_cast<std::uint32_t>(
        std::max<std::int64_t>(0, roundEven(static_cast<double>(samples) * channels * bitsPerSample / 8.0)));
    std::memcpy(h.data(), "RIFF", 4);
    put32(h.data() + 4, dataSize + 36);
    std::memcpy(h.data() + 8, "WAVE", 4);
    std::memcpy(h.data() + 12, "fmt ", 4);
    put32(h.data() + 16, 16);
    put16(h.data() + 20, 1);
    put16(h.data() + 22, static_cast<std::uint16_t>(channels));
    put32(h.data() + 24, static_cast<std::uint32_t>(sampleRate));
    put32(h.data() + 28, static_cast<std::uint32_t>(blockAlign * sampleRate));
    put16(h.data() + 32, static_cast<std::uint16_t>(blockAlign));
    put16(h.data() + 34, static_cast<std::uint16_t>(bitsPerSample));
    std::memcpy(h.data() + 36, "data", 4);
    put32(h.data() + 40, dataSize);
    return h;
}

InstrumentMixing mixingOf(std::string_view code) {
    if (const Instrument* i = instrumentOf(code)) return {i->lengthFactor, i->startOffset, i->tremolo};
    return {2, 1, false};
}

std::int64_t plainNoteEnd(std::int64_t pos, int ticks, float samplesPerTick, const InstrumentMixing& how) {
    const float sounding = static_cast<float>(ticks) * samplesPerTick * static_cast<float>(how.lengthFactor);
    return roundEven(static_cast<double>(sounding) + static_cast<double>(pos) - 1);
}

namespace {

// The weight a note's own sound has at position k: rising over its first kNoteRamp
// samples from its onset k0, falling over the last kNoteRamp before `cut` (the last
// position it reaches when something stops it mid-sound; no fall when it ends by itself).
double rampWeight(std::int64_t k, std::int64_t k0, std::int64_t cut) {
    double weight = 1.0;
    if (k - k0 < kNoteRamp) weight = static_cast<double>(k - k0 + 1) / (kNoteRamp + 1);
    if (cut - k < kNoteRamp) weight *= static_cast<double>(cut - k + 1) / (kNoteRamp + 1);
    return weight;
}

// out/2 + in/2 once the note has come in; while it comes in, what sounded before falls
// from its whole level to half as the note rises from nothing to half.
std::int16_t rampMix(int out, double in, double weight) {
    return saturate(out * (1.0 - weight / 2.0) + in * weight / 2.0);
}

constexpr std::int64_t kNoCut = std::numeric_limits<std::int64_t>::max();

}  // namespace

void mixPlainNote(const MixWindow& w, const std::int16_t* note, std::int64_t noteCount, std::int64_t pos,
                  int ticks, float samplesPerTick, const InstrumentMixing& how) {
    const std::int64_t last = w.end;
    const std::int64_t end = plainNoteEnd(pos, ticks, samplesPerTick, how);
    const auto rel =
        static_cast<std::int64_t>(std::floor(0.05 * ticks * static_cast<double>(samplesPerTick)));
    // Sustain: positions k0, k0 + 1, ... up to end − rel, reading the note from its start
    // offset, while both last.
    const std::int64_t k0 = std::max<std::int64_t>(pos, 1);
    const std::int64_t sustainEnd = std::min(end - rel, last);
    const std::int64_t count =
        std::max<std::int64_t>(0, std::min(sustainEnd - k0 + 1, noteCount - how.startOffset + 1));
    // Where the passage's end or the end of the note's samples stops it before its release
    // is over, it falls silent over the last samples it reaches.
    const std::int64_t reach = std::min(last, k0 + noteCount - how.startOffset);
    const std::int64_t cut = reach < end ? reach : kNoCut;
    const std::int64_t from = std::max(k0, w.first), to = std::min(k0 + count - 1, w.last);
    if (from <= to) {
        ZELMOR_ASSERT(from >= w.first && to <= w.last && how.startOffset >= 1 &&
                      how.startOffset + (to - k0) <= noteCount);
        std::int16_t* out = &w.at(from);
        const std::int16_t* in = note + how.startOffset + (from - k0);
        // The ramps one sample at a time, the rest in one plain loop the compiler widens.
        const std::int64_t plainFrom = std::max(from, k0 + kNoteRamp);
        const std::int64_t plainTo = std::min(to, cut == kNoCut ? to : cut - kNoteRamp);
        for (std::int64_t k = from; k <= to; ++k) {
            if (k >= plainFrom && k <= plainTo) {
                const std::int64_t n = plainTo - plainFrom + 1;
                std::int16_t* o = out + (k - from);
                const std::int16_t* i = in + (k - from);
                for (std::int64_t j = 0; j < n; ++j) o[j] = halfMix(o[j], i[j]);
                k = plainTo;
                continue;
            }
            out[k - from] = rampMix(out[k - from], in[k - from], rampWeight(k, k0, cut));
        }
    }
    if (rel <= 0 || end - rel + 1 > w.last) return;
    // Release: the level falls by the same factor every sample from where the sustain
    // stopped, so a window that starts inside it still counts the factor from the start.
    const double g = std::pow(32000.0, 1.0 / static_cast<double>(rel));
    double q = 1.0;
    std::int64_t src = how.startOffset + count;
    for (std::int64_t k = end - rel + 1; k <= end && k <= last && k <= w.last && src <= noteCount;
         ++k, ++src) {
        if (k >= 1 && k >= w.first) {
            auto& out = w.at(k);
            const double weight = rampWeight(k, k0, cut);
            out = weight == 1.0 ? saturate(note[src] / q / 2.0 + out / 2.0)
                                : rampMix(out, note[src] / q, weight);
        }
        q *= g;
    }
}

void mixPlainNote(MixSamples& mix, const std::int16_t* note, std::int64_t noteCount, std::int64_t pos,
                  int ticks, float samplesPerTick, const InstrumentMixing& how) {
    mixPlainNote(wholeWindow(mix), note, noteCount, pos, ticks, samplesPerTick, how);
}

namespace {
// Where stroke m of a tremolo note starts reading the note.
std::int64_t tremoloFrom(std::int64_t previous, int m, const InstrumentMixing& how) {
    if (m == 0) return how.startOffset;
    return previous == 1 ? 1500 : 1;
}
}  // namespace

std::int64_t tremoloNoteEnd(const TimeGrid& grid, std::int64_t tick, int ticks,
                            const InstrumentMixing& /*how*/) {
    const double span = ticks * static_cast<double>(grid.SamplesPerTick) * 1.3;
    std::int64_t reach = grid.position(tick);
    for (int m = 0; 8 * m < ticks; ++m)
        reach = std::max(reach, grid.position(tick + 8 * m) + static_cast<std::int64_t>(span) + 1);
    return reach;
}

void mixTremoloNote(const MixWindow& w, const std::int16_t* note, std::int64_t noteCount,
                    const TimeGrid& grid, std::int64_t tick, int ticks, const InstrumentMixing& how) {
    const double span = ticks * static_cast<double>(grid.SamplesPerTick) * 1.3;
    std::int64_t from = how.startOffset;
    for (int m = 0; 8 * m < ticks; ++m) {
        from = tremoloFrom(from, m, how);
        // A stroke reads from `from` while the note lasts and the source stays within
        // the span, from its tick's position until the passage ends.
        const double limit = static_cast<double>(from) + span;
        const std::int64_t lastSrc =
            std::min<std::int64_t>(noteCount, static_cast<std::int64_t>(std::floor(limit)));
        if (lastSrc < from) continue;
        const std::int64_t start = grid.position(tick + 8 * m);
        // A stroke stops mid-sound (at its span, the end of its samples or of the
        // passage): it comes in and falls silent over a few milliseconds.
        const std::int64_t cut = std::min(start + (lastSrc - from), w.end);
        const std::int64_t a = std::max({start, w.first, std::int64_t{1}});
        const std::int64_t b = std::min(cut, w.last);
        ZELMOR_ASSERT(a > b || (from + (a - start) >= 1 && from + (b - start) <= noteCount));
        for (std::int64_t k = a; k <= b; ++k) {
            const double weight = rampWeight(k, start, cut);
            w.at(k) = weight == 1.0 ? halfMix(w.at(k), note[from + (k - start)])
                                    : rampMix(w.at(k), note[from + (k - start)], weight);
        }
    }
}

void weightedMix(const std::vector<const std::int16_t*>& voices, const std::vector<int>& volumes,
                 std::size_t count, std::int16_t* out) {
    if (voices.empty()) return;
    if (voices.size() == 1) {
        std::copy_n(voices[0], count, out);
        return;
    }
    float sum = 0;
    for (int v : volumes) sum += static_cast<float>(v);
    std::vector<float> w(voices.size());
    for (std::size_t v = 0; v < voices.size(); ++v)
        w[v] = sum > 0 ? static_cast<float>(volumes[v]) / sum : 1.0f / static_cast<float>(voices.size());
    for (std::size_t j = 0; j < count; ++j) {
        float acc = 0;
        for (std::size_t v = 0; v < voices.size(); ++v) acc += static_cast<float>(voices[v][j]) * w[v];
        out[j] = saturate(acc);
    }
}

void crossfadeRhythm(std::int16_t* melody, const std::int16_t* rhythm, std::size_t count, int rhythmVolume) {
    const double r = std::clamp(rhythmVolume, 0, 100) / 100.0;
    for (std::size_t j = 0; j < count; ++j) melody[j] = saturate((1 - r) * melody[j] + r * rhythm[j]);
}

}  // namespace zelmor
