#pragma once

// The pitch a note of a passage sounds at before a voice transposes it: the degree of the
// passage's çeşni where its staff position is one the çeşni bends, else the pitch
// written. The rendered sound and the MIDI player both take it from here, so a passage
// sounds in its çeşni whichever way it is played.

#include <optional>

#include "model/genus.h"
#include "model/pitch.h"
#include "model/records.h"
#include "perform/plan_state.h"

namespace zelmor {

// The çeşni bend of one playback note: the pitch and variant of the genus degree its
// staff position takes relative to the tonic, or nothing when the passage has no tonic
// or the note is not on one of the six positions from the leading note up to the 4th
// degree.
struct BentPitch {
    int pitch = 0;
    int variant = 0;
};
std::optional<BentPitch> bendToCesni(int kind, int direction, const GenusChoice& choice,
                                     const GenusTable& genera, const PitchTables& pitch);

// A koma pitch index (1..229) and a third-koma variant (-1..+1); pitch 0 for a rest.
struct NotePitch {
    int pitch = 0;
    int variant = 0;
};
// What passage note `e` sounds at with the passage's çeşni `choice`, before any
// transposition. Worked out from the passage's own settings every time, never kept in the
// playback list, because passages that share notes each sound with their own.
NotePitch passageNotePitch(const PlaybackNoteEntry& e, const GenusChoice& choice, const GenusTable& genera,
                           const PitchTables& pitch);

}  // namespace zelmor
