#pragma once

// The right button on the edit canvas and the range gestures of the crescendo,
// syllable-line and repeat-bracket modes: where a release lands in the line and what
// it selects. The window draws the previews and places the palette, panels and
// toolbar from what these return.

#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "edit/spans.h"
#include "model/score.h"

namespace zelmor {

// A right release (press at st.PressX, release at st.ReleaseX).
struct RightRelease {
    enum Kind { Nothing, Refused, Click, Drag } kind = Nothing;
    int element = 0;                // the clicked element, or the run's first
    bool cleanEdges = false;        // a drag cuts no beam group and no triplet (delete, copy, move allowed)
    int boxLeft = 0, boxRight = 0;  // the selection box's x1 and x2
};

// `shift` is the bit set of the release (1 Shift, 2 Ctrl); `canvasWidth` the canvas's
// scale width. Sets secim, Redraw, the selection and beam ranges as the gesture asks.
RightRelease rightRelease(Score& score, EditorState& st, EditHost& host, int shift, double canvasWidth);

// Where the element palette goes for a right click on `element`, relative to the
// canvas's top-left: below the staff's middle for elements high on the staff, at the
// top otherwise; to the left of the element near the right end of the line.
struct PalettePlace {
    int left = 0, top = 0;
    int elementX = 0, elementY = 0;  // ElementDrawX and ElementDrawY
};
PalettePlace placePalette(const LineRecord& line, int element, int hatve, int staffOriginY, int canvasHeight,
                          int paletteWidth, int paletteHeight);

// The note under x whose span marker of `kind` is 0, searching from `from`; 0 when none.
int rangeHit(const LineRecord& line, double x, SpanKind kind, int from = 1);

// The crescendo range: on success SelectionFirst/Last are set, PressX/ReleaseX moved to
// the hairpin's ends, the last element's CrescendoKind set, and true is returned (the
// window shows the crescendo panel). Refusals warn and return false.
bool crescendoRange(LineRecord& line, EditorState& st, EditHost& host);

// The syllable line: written at once or, for one note, a link.
void syllableLineRange(LineRecord& line, EditorState& st, EditHost& host, bool returnToNormal);

// The repeat-bracket range: true when the bracket panel is to be shown.
bool repeatBracketRange(LineRecord& line, EditorState& st, EditHost& host);

// The axis offset of element i for the bracket search.
int eksenfarkı(const LineRecord& line, int i, int hatve = 10);

}  // namespace zelmor
