#include "analysis/pitch_census.h"

#include <algorithm>

#include "model/pitch.h"

namespace zelmor {

PitchCensus takePitchCensus(const Score& score) {
    PitchCensus c;
    const int lines = std::min<int>(kLineCapacity, static_cast<int>(score.LineTable.size()) - 1);
    for (int l = 1; l <= lines; ++l) {
        const LineRecord& line = score.line(l);
        // A damaged count cannot reach past the element slots.
        const int count = std::min<int>(line.Count, kElementSlots - 1);
        for (int e = 1; e <= count; ++e) {
            const ElementRecord& el = line.Elements[static_cast<std::size_t>(e)];
            if (el.Kind >= kFirstNoteKind && el.Kind <= kEditorElementKind) {
                const int p = el.PitchIndex;
                if (p >= kCensusIndexes) continue;
                // A pitchless note is still counted, at index 0 beside the rests.
                if (p == 0 && el.Kind <= 29) ++c.NotesWithoutPitch;
                c.PitchNoteCounts[static_cast<std::size_t>(p)] += 1;
                c.PitchTickSums[static_cast<std::size_t>(p)] += el.DurationTicks;
                if (p > c.HighestPitchIndex) c.HighestPitchIndex = static_cast<std::int16_t>(p);
                if (p < c.LowestPitchIndex) c.LowestPitchIndex = static_cast<std::int16_t>(p);
            } else if (el.Kind == kRestKind) {
                c.PitchNoteCounts[0] += 1;
                c.PitchTickSums[0] += el.DurationTicks;
            }
        }
    }
    // With no notes, lowest 229 stays above highest 1, so the total stays 0. A pitchless note
    // pulls the lowest index to 0, and that brings the rests at index 0 into the total.
    for (int p = c.LowestPitchIndex; p <= c.HighestPitchIndex; ++p)
        c.TotalTicks += c.PitchTickSums[static_cast<std::size_t>(p)];
    return c;
}

}  // namespace zelmor
