#pragma once

// The selection toolbar over SelectionFirst..SelectionLast (delete, copy, move, beam
// group, slur, saz cue, note size, playback voice, close) and the paste that copy and
// move switch on. Moved elements travel with their passage-mark levels; copies of
// elements get blank ones, since a passage starts and ends in one place.

#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/score.h"

namespace zelmor {

enum ToolbarButton : int {
    ToolbarDelete = 0,
    ToolbarCopy = 1,
    ToolbarMove = 2,
    ToolbarBeam = 3,
    ToolbarSlur = 4,
    ToolbarSaz = 5,
    ToolbarFullSize = 6,
    ToolbarHalfSize = 7,
    ToolbarVoice0 = 8,
    ToolbarVoice3 = 11,
};

struct ToolbarContext {
    // The number of the line being edited (Text2); "kop" stores CurrentLine there first
    // unless it is 0.
    int lineNumber = 0;
};

// What a toolbar button left for the window: whether paste mode was switched on (the
// canvas's persistent picture is emptied and the pointer becomes the up arrow).
struct ToolbarResult {
    bool pasteModeOn = false;
};

ToolbarResult Command22_Click(Score& score, EditorState& st, EditHost& host, const ToolbarContext& ctx,
                              int index);
void Command11_Click(Score& score, EditorState& st, EditHost& host);

// What a paste did, for the window: whether the canvas's persistent picture is emptied.
enum class PasteOutcome { Refused, PastedIntoEmptyLine, Pasted };

// Inserts the clipboard at pointer x (iconx) into the line being edited, line
// `lineNumber` of the piece. Paste mode stays on. Only the first
// paste after a move brings the moved elements' passage marks, and of those only the
// marks no other line of the piece carries.
PasteOutcome yapıştır(Score& score, EditorState& st, EditHost& host, int lineNumber);

}  // namespace zelmor
