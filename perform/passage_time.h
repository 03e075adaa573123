#pragma once

// A passage's time, worked out once for every way the passage is heard: the rendered
// sound places its samples by it and the MIDI player its notes, so a passage whose tempo
// slides from its entry tempo to its exit tempo has each note at the same moment in both.

#include <cstdint>

#include "model/durations.h"
#include "model/preference_ranges.h"
#include "model/records.h"
#include "perform/plan_state.h"
#include "perform/time_grid.h"

namespace zelmor {

// The 2-bit channel-pair field of voice v (1..4) in a passage's Channels byte: the
// element channel the voice plays beside channel 0 (none, or one of three).
inline constexpr PreferenceRange kChannelPairs{0, 3};
int channelPair(std::uint8_t channels, int voice);
std::uint8_t withChannelPair(std::uint8_t channels, int voice, int pair);
// The channel pair of voice v (1..4) of a passage, read and written; the other voices keep
// theirs.
inline int voiceChannel(const PassageRecord& rec, int v) { return channelPair(rec.Channels, v); }
inline void setVoiceChannel(PassageRecord& rec, int v, int pair) {
    rec.Channels = withChannelPair(rec.Channels, v, pair);
}

// Whether a voice on channel pair `channel` plays an entry. An entry the voice does not
// play takes none of the voice's time.
inline bool voicePlays(int entryChannel, int channel) { return entryChannel == 0 || entryChannel == channel; }
inline bool voicePlays(const PlaybackNoteEntry& e, int channel) { return voicePlays(e.Channel, channel); }

// The last entry of the playback list a passage plays: its end, or the list's end where a
// damaged passage record ends past it. Playing cuts the range it plays, never the record.
inline int lastPlayedNote(const PerformState& plan, const PassageRecord& rec) {
    return rec.LastNote < plan.upper() ? rec.LastNote : plan.upper();
}
// Whether the record's end lies past the list (the passage is played up to the list's end).
inline bool endsPastTheList(const PerformState& plan, const PassageRecord& rec) {
    return rec.LastNote > plan.upper();
}

// The passage's length in ticks: its entries that count toward it (countsTowardLength).
std::int64_t measurePassage(const PerformState& plan, const PassageRecord& rec);

struct PassageTime {
    TimeGrid grid;
    std::int64_t ticks = 0;    // measurePassage
    std::int64_t samples = 0;  // how long it sounds; 0 when a tempo is 0 (no length at all)
    bool sounds() const { return samples > 0; }
};

// The grid from the entry tempo to the exit tempo over the passage's ticks (one tick has
// no slope to take), and the passage's length.
PassageTime passageTime(const PerformState& plan, const PassageRecord& rec);

}  // namespace zelmor
