#pragma once

// The rules by which notes and strokes are mixed into a passage's buffer: the WAV header,
// plain and tremolo notes on the passage's time grid (perform/time_grid.h), the
// weighted mix of the voices and the crossfade with the rhythm. Every 16-bit result is
// rounded half to even and saturated.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/debug_assert.h"
#include "perform/time_grid.h"

namespace zelmor {

inline constexpr int kWavHeaderBytes = 44;

// The 44-byte RIFF/WAVE PCM header of a file of `samples` samples (per channel).
std::array<std::uint8_t, kWavHeaderBytes> BuildWavHeader(std::int64_t samples, int channels = 1,
                                                         int sampleRate = kSampleRate,
                                                         int bitsPerSample = 16);

// How an instrument's notes are mixed (perform/instruments.h), or for a code no
// instrument has, the defaults.
struct InstrumentMixing {
    int lengthFactor = 2;
    std::int32_t startOffset = 1;
    bool tremolo = false;
};
InstrumentMixing mixingOf(std::string_view code);

// out = R(out/2 + in/2), saturated.
inline std::int16_t halfMix(int out, int in) {
    const int s = out + in;
    int h = s >> 1;         // floor of s/2
    if (s & 1) h += h & 1;  // a half goes to the even neighbour
    return static_cast<std::int16_t>(h);
}
// Rounded half to even (the default rounding of the floating-point addition) and
// clamped to 16 bits.
inline std::int16_t saturate(double v) {
    constexpr double kRound = 6755399441055744.0;  // 1.5 × 2^52: adding it keeps no fraction
    if (!(v > -32768.5)) return -32768;
    if (!(v < 32767.5)) return 32767;
    return static_cast<std::int16_t>((v + kRound) - kRound);
}

// A 1-based sample buffer: element 0 is never used.
using MixSamples = std::vector<std::int16_t>;

// A stretch of a passage's samples being mixed: positions first..last (counted from 1,
// as the time grid counts them) held in data[0..last − first]. `end` is the passage's
// last position, where every note and stroke is cut whichever stretch holds it. Nothing
// is ever written outside first..last.
struct MixWindow {
    std::int16_t* data = nullptr;
    std::int64_t first = 1, last = 0, end = 0;
    std::int16_t& at(std::int64_t k) const {
        ZELMOR_ASSERT(k >= first && k <= last);
        return data[k - first];
    }
};
// The whole of a 1-based buffer.
inline MixWindow wholeWindow(MixSamples& mix) {
    const auto n = static_cast<std::int64_t>(mix.size()) - 1;
    return {mix.data() + 1, 1, n, n};
}

// How long a note or a tremolo stroke takes to come in over what sounds before it, and
// to fall silent where something stops it mid-sound (the passage's end, the end of its
// samples, a stroke's span), in samples (3 ms): a step there would click.
inline constexpr std::int64_t kNoteRamp = 132;

// A plain note of `ticks` ticks at sample `pos`: the note's samples from the instrument's
// start offset, for ticks × SamplesPerTick × length factor samples, the last 5 % fading
// to 1/32000. Over its first kNoteRamp samples the note rises from nothing to half while
// what sounded before falls from its whole level to half. `note` is 1-based with
// `noteCount` samples.
void mixPlainNote(MixSamples& mix, const std::int16_t* note, std::int64_t noteCount, std::int64_t pos,
                  int ticks, float samplesPerTick, const InstrumentMixing& how);
// The part of the same note that falls in the window.
void mixPlainNote(const MixWindow& w, const std::int16_t* note, std::int64_t noteCount, std::int64_t pos,
                  int ticks, float samplesPerTick, const InstrumentMixing& how);
// The last position a plain note can reach.
std::int64_t plainNoteEnd(std::int64_t pos, int ticks, float samplesPerTick, const InstrumentMixing& how);
// A tremolo note: one stroke per started 8 ticks, each from the position of its tick,
// alternately from the start offset and from sample 1500 (or 1), no release; the part of
// it that falls in the window.
void mixTremoloNote(const MixWindow& w, const std::int16_t* note, std::int64_t noteCount,
                    const TimeGrid& grid, std::int64_t tick, int ticks, const InstrumentMixing& how);
// The last position a tremolo note can reach (no further than this, perhaps less).
std::int64_t tremoloNoteEnd(const TimeGrid& grid, std::int64_t tick, int ticks, const InstrumentMixing& how);

// The melodic mix of the voices present, over `count` samples of each voice into `out`:
// one voice unchanged, more weighted by their volumes over the sum of the volumes (equal
// weights when that sum is 0).
void weightedMix(const std::vector<const std::int16_t*>& voices, const std::vector<int>& volumes,
                 std::size_t count, std::int16_t* out);
// (1 − r) × melody + r × rhythm with r = rhythmVolume / 100 (at most 1), over `count`
// samples.
void crossfadeRhythm(std::int16_t* melody, const std::int16_t* rhythm, std::size_t count, int rhythmVolume);

}  // namespace zelmor
