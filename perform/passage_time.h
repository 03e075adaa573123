#pragma once

// A passage's time, worked out once for every way the passage is heard: the rendered
// sound places its samples by it and the MIDI player its notes, so a passage whose tempo
// slides from its entry tempo to its exit tempo has each note at the same moment in both.

#include <cstdint>

#include "model/records.h"
#include "perform/plan_state.h"
#include "perform/time_grid.h"

namespace zelmor {

// The channel pair of voice v (1..4): the element channel it plays beside channel 0.
int voiceChannel(const PassageRecord& rec, int v);

// Whether a voice on channel pair `channel` plays an entry. An entry the voice does not
// play takes none of the voice's time.
inline bool voicePlays(const PlaybackNoteEntry& e, int channel) {
    return e.Channel == 0 || e.Channel == channel;
}

// The passage's length in ticks: its entries on channels 0 and 1, whatever channels its
// voices play.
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
