#pragma once

// How the notes of a line carry its time: durations counted in ticks, and the channels
// whose notes count toward a length, both for the measure check and for every way a
// passage is heard.

namespace zelmor {

// A tick is this part of a whole note (DurationTicks, measure lengths, the time grid).
inline constexpr int kTicksPerWholeNote = 128;

// Whether a note on `channel` counts toward a measure's or a passage's length: channels 0
// and 1 do, whatever channels a passage's voices play.
constexpr bool countsTowardLength(int channel) { return channel == 0 || channel == 1; }

}  // namespace zelmor
