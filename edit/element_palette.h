#pragma once

// The element palette: two rows of nine operations on element secim beside an
// ornament column. The right click presses the cells and the keyboard editor calls the
// same operations by name, so this is the one implementation of them.

#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

// The palette picture's size and cell geometry, for drawing it.
constexpr int kPaletteWidth = 169, kPaletteHeight = 33;

enum class PaletteOutcome {
    Done,            // an operation ran (or was refused): redrawn
    OrnamentDialog,  // the element has no ornament: show the ornament dialog
    OrnamentMenu,    // show the ornament menu (placement disabled for a shared note)
};

// A press at (x, y) in palette pixels on element st.secim. Ornament presses set
// takıiçinseçilen and leave secim; every other press ends with redraw, secim 0 and
// focus.
PaletteOutcome Picture4_MouseDown(Score& score, EditorState& st, EditHost& host, Dialogs& dialogs, double x,
                                  double y);

// The palette's follow-up to every operation: redraw, release secim, focus.
void finishPaletteOperation(EditorState& st, EditHost& host);

// The cells' operations on element s of the line, which the letter keys reach too.
// Bottom row, first cell: the stem turned over (a beamed note turns its whole group).
void flipStem(LineRecord& line, int s, EditHost& host);
// Top row, fifth cell: the sign above a note on or off.
void toggleSignAbove(ElementRecord& e);
// Bottom row, sixth cell: the bow mark over a note, cycled 1, 2, none from the cell's
// upper half and 11, 12, none from its lower half.
void cycleStemMark(ElementRecord& e, bool above);
// Bottom row, last cell: a slur carried over the line's end, on or off.
void toggleSlurContinuation(ElementRecord& e);
// Bottom row, seventh cell: the triplet ending at element s.
void makeTriplet(Score& score, EditorState& st, EditHost& host, Dialogs& dialogs, int s);

}  // namespace zelmor
