#pragma once

// The element palette: two rows of nine operations on element secim beside an
// ornament column. The right click and the keyboard editor press the same cells, so
// this is the one implementation of these per-element operations.

#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

// The palette picture's size and cell geometry, for drawing it.
constexpr int kPaletteWidth = 169, kPaletteHeight = 33;

enum class PaletteOutcome {
    Done,            // an operation ran (or was refused): redrawn, snapshot taken
    OrnamentDialog,  // the element has no ornament: show the ornament dialog
    OrnamentMenu,    // show the ornament menu (placement disabled for codes 800..899)
};

// A press at (x, y) in palette pixels on element st.secim. Ornament presses set
// takıiçinseçilen and leave secim; every other press ends with redraw, secim 0,
// snapshot and focus.
PaletteOutcome Picture4_MouseDown(Score& score, EditorState& st, EditHost& host, Dialogs& dialogs, double x,
                                  double y);

// The triplet ending at element s (the palette's bottom-row seventh cell).
void makeTriplet(Score& score, EditorState& st, EditHost& host, Dialogs& dialogs, int s);

}  // namespace zelmor
