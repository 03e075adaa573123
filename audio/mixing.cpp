#include "audio/mixing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

float samplesPerTick(int metronome, int unitNote) {
    if (metronome <= 0) return 0.0f;
    return static_cast<float>(60.0 / metronome * unitNote / 128.0 * kSampleRate);
}

std::int64_t TimeGrid::position(std::int64_t tick) const {
    const double t = static_cast<double>(tick);
    return roundEven(static_cast<double>(SamplesPerTick) * t) +
           roundEven(t * (t - 1) / 2.0 * static_cast<double>(SamplesPerTickStep)) + 1;
}

InstrumentMixing mixingOf(std::string_view code) {
    struct Row {
        std::string_view code;
        InstrumentMixing how;
    };
    static constexpr Row kRows[] = {
        {"SINUS", {1, 1, false}},     {"KANUN", {2, 1, true}},      {"UDOOO", {2, 1, true}},
        {"MTNBR", {2, 1, true}},      {"KMNCE", {1, 10000, false}}, {"KEMAN", {1, 30000, false}},
        {"CELLO", {1, 10000, false}}, {"KLRNT", {1, 1, false}},     {"CELPC", {2, 5000, false}},
    };
    for (const Row& r : kRows)
        if (r.code == code) return r.how;
    return {2, 1, false};
}

void mixPlainNote(MixSamples& mix, const std::int16_t* note, std::int64_t noteCount, std::int64_t pos,
                  int ticks, float samplesPerTick, const InstrumentMixing& how) {
    const std::int64_t last = static_cast<std::int64_t>(mix.size()) - 1;
    const float sounding = static_cast<float>(ticks) * samplesPerTick * static_cast<float>(how.lengthFactor);
    const std::int64_t end = roundEven(static_cast<double>(sounding) + static_cast<double>(pos) - 1);
    const auto rel =
        static_cast<std::int64_t>(std::floor(0.05 * ticks * static_cast<double>(samplesPerTick)));
    std::int64_t src = how.startOffset;
    const std::int64_t sustainEnd = std::min(end - rel, last);
    std::int64_t k = std::max<std::int64_t>(pos, 1);
    // Positions pos..end − rel while the note lasts: one plain loop the compiler widens.
    const std::int64_t count = std::max<std::int64_t>(0, std::min(sustainEnd - k + 1, noteCount - src + 1));
    std::int16_t* out = mix.data() + k;
    const std::int16_t* in = note + src;
    for (std::int64_t i = 0; i < count; ++i) out[i] = halfMix(out[i], in[i]);
    k += count;
    src += count;
    if (rel <= 0) return;
    const double g = std::pow(32000.0, 1.0 / static_cast<double>(rel));
    double q = 1.0;
    for (k = end - rel + 1; k <= end && k <= last && src <= noteCount; ++k, ++src) {
        if (k >= 1) {
            auto& out = mix[static_cast<std::size_t>(k)];
            out = saturate(note[src] / q / 2.0 + out / 2.0);
        }
        q *= g;
    }
}

void mixTremoloNote(MixSamples& mix, const std::int16_t* note, std::int64_t noteCount, const TimeGrid& grid,
                    std::int64_t tick, int ticks, const InstrumentMixing& how) {
    const std::int64_t last = static_cast<std::int64_t>(mix.size()) - 1;
    const double span = ticks * static_cast<double>(grid.SamplesPerTick) * 1.3;
    std::int64_t from = how.startOffset;
    for (int m = 0; 8 * m < ticks; ++m) {
        if (m > 0) from = from == 1 ? 1500 : 1;
        const double limit = static_cast<double>(from) + span;
        std::int64_t k = grid.position(tick + 8 * m);
        for (std::int64_t src = from; src <= noteCount && static_cast<double>(src) <= limit && k <= last;
             ++src, ++k)
            if (k >= 1)
                mix[static_cast<std::size_t>(k)] = halfMix(mix[static_cast<std::size_t>(k)], note[src]);
    }
}

std::vector<std::int16_t> weightedMix(const std::vector<const MixSamples*>& voices,
                                      const std::vector<int>& volumes) {
    if (voices.empty()) return {};
    if (voices.size() == 1) return *voices[0];
    float sum = 0;
    for (int v : volumes) sum += static_cast<float>(v);
    std::vector<float> w(voices.size());
    for (std::size_t v = 0; v < voices.size(); ++v)
        w[v] = sum > 0 ? static_cast<float>(volumes[v]) / sum : 1.0f / static_cast<float>(voices.size());
    const std::size_t n = voices[0]->size();
    std::vector<std::int16_t> m(n, 0);
    for (std::size_t j = 1; j < n; ++j) {
        float acc = 0;
        for (std::size_t v = 0; v < voices.size(); ++v) acc += static_cast<float>((*voices[v])[j]) * w[v];
        m[j] = saturate(acc);
    }
    return m;
}

void crossfadeRhythm(MixSamples& melody, const MixSamples& rhythm, int rhythmVolume) {
    const double r = std::clamp(rhythmVolume, 0, 100) / 100.0;
    const std::size_t n = std::min(melody.size(), rhythm.size());
    for (std::size_t j = 1; j < n; ++j) melody[j] = saturate((1 - r) * melody[j] + r * rhythm[j]);
}

}  // namespace zelmor
