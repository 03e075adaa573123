/*
 * Packs each voice's channel pair into two bits of a passage's Channels byte, and measures a
 * passage: its counted ticks, a grid whose samples per tick slide linearly from the entry tempo's
 * rate to the exit tempo's, and its total samples.
 */
#include "perform/passage_time.h"

#include <algorithm>
#include <cmath>

namespace zelmor {

// Voice 1 takes bits 0–1 and voice 4 bits 6–7; Channels 36 gives voice 2 pair 1 and voice 3 pair
// 2.
int channelPair(std::uint8_t channels, int voice) { return (channels >> (2 * (voice - 1))) & 3; }

std::uint8_t withChannelPair(std::uint8_t channels, int voice, int pair) {
    const int shift = 2 * (voice - 1);
    return static_cast<std::uint8_t>((channels & ~(3 << shift)) | ((pair & 3) << shift));
}

std::int64_t measurePassage(const PerformState& plan, const PassageRecord& rec) {
    std::int64_t ticks = 0;
    const int last = lastPlayedNote(plan, rec);
    // Entries are read from 1, so a FirstNote of 0 starts at the first entry.
    for (int k = std::max<int>(1, rec.FirstNote); k <= last; ++k) {
        const PlaybackNoteEntry& e = plan.PlaybackNoteList[static_cast<std::size_t>(k)];
        if (countsTowardLength(e.Channel)) ticks += e.DurationTicks;
    }
    return ticks;
}

PassageTime passageTime(const PerformState& plan, const PassageRecord& rec) {
    PassageTime t;
    t.ticks = measurePassage(plan, rec);
    t.grid.SamplesPerTick = samplesPerTick(rec.TempoIn, rec.UnitNote);
    const float sOut = samplesPerTick(rec.TempoOut, rec.UnitNote);
    // The step spreads the change over ticks − 1 gaps, so the last tick runs at the exit rate.
    t.grid.SamplesPerTickStep = t.ticks > 1
                                    ? static_cast<float>((static_cast<double>(sOut) - t.grid.SamplesPerTick) /
                                                         static_cast<double>(t.ticks - 1))
                                    : 0.0f;
    // A linear slide lasts its mean rate times its ticks: 100 and 200 samples per tick over 11
    // ticks give 1650 samples. A rate that is not positive leaves samples at 0.
    if (t.grid.SamplesPerTick > 0 && sOut > 0) {
        const double mean = (static_cast<double>(sOut) + t.grid.SamplesPerTick) / 2.0;
        t.samples = std::max<std::int64_t>(
            0, static_cast<std::int64_t>(std::nearbyint(mean * static_cast<double>(t.ticks))));
    }
    return t;
}

}  // namespace zelmor
