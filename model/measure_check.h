#pragma once

// The measure check: every stored line, measure by measure, against the measure
// length of the usul time signature in force, reported in words of note values.

#include "model/records.h"
#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

// Measure length in ticks of usul code 0..27 (usulMeasureLength); 0 for any other code.
int mezürzam(int code);

// The note value of beam-group member `secim` of `line`, or 0 when its beam-join
// codes give none. Shows nothing.
int surebul1(const LineRecord& line, int secim);

// The menu command "Mezür kontrol": checks every line of LineTable that holds elements,
// from line 1 up to `lastLine` (the line chooser's maximum), reading each through
// ScratchLine; the summary counts the lines checked. Changes nothing else.
void Mn_mezür_Click(Score& score, int lastLine, Dialogs& dialogs);

}  // namespace zelmor
