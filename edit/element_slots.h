#pragma once

// Opening and closing a place in a line. Every element carries its passage-mark levels and
// its identity with it; a vacated or newly opened slot is a copy of the blank template
// (element 0 and its levels) and has no identity until the line editor gives its new
// element one.

#include "model/records.h"

namespace zelmor {

// Element `from` of `line` goes to slot `to`, with its passage marks and its identity.
void moveElementSlot(LineRecord& line, int to, int from);
// Slot i holds no element: the template's element and levels, no identity.
void blankElementSlot(LineRecord& line, int i);

// Moves elements p..Count one place right (the last first) and resets slot p from the
// template. Count is not changed; the caller counts the new element in. With p = Count + 1
// it only readies the slot after the last element.
void openSlot(LineRecord& line, int p);

// Removes element s: first every span that loses an end through it is cancelled (beam
// group, slurs, repeat bracket, crescendo, saz cue, triplet, syllable line); then the
// elements after it move one place left, the last slot becomes blank and Count drops.
// The cursor is not moved.
void deleteElement(LineRecord& line, int s);

}  // namespace zelmor
