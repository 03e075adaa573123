#pragma once

// Beam groups over consecutive notes of the edited line: making one (validation,
// common stem direction, beam line and stem lengths, markers), the hand-edited beam
// window's codes, and flipping a group's stems.

#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/records.h"

namespace zelmor {

// The geometry the beam line is computed in: the drawing unit and the staff's reference
// y of the edit canvas. An up stem stands at the right edge of its own head.
struct BeamGeometry {
    double hatve = 10;
    double staffOriginY = 60;
};

// Makes the group first..last. mode 0 gives it automatic joins;
// any other mode leaves its codes for the beam window, which the caller opens on
// BeamRangeFirst..BeamRangeLast. Returns false when the range is refused (a warning
// tells why; the line is unchanged).
bool CreateBeamGroup(LineRecord& line, EditorState& st, int first, int last, int mode, EditHost& host,
                     const BeamGeometry& geo = {});

// Flips the stems of the group holding element e, cancelling the slurs and crescendos
// that start or end on its members, and computes its beam line again.
void gurup_çevir(LineRecord& line, int e, const BeamGeometry& geo = {});

// The beam window: a click in gap cell k (0-based) of the group BeamRangeFirst..
// BeamRangeLast; `upper` for the upper half; `leftButton` moves the dots with the stub.
void beamWindowClick(LineRecord& line, const EditorState& st, int k, bool upper, bool leftButton);
// The gap cell under x for a window whose first gap is `gapWidth` wide, or -1.
int beamWindowCell(int x, int gapWidth);
// One beam level more on every gap of the group (Command16).
void beamWindowLevelUp(LineRecord& line, const EditorState& st);
// Accept (Command14) and cancel (Command8) of the beam window.
void beamWindowAccept(LineRecord& line, EditorState& st, EditHost& host);
void beamWindowCancel(LineRecord& line, EditorState& st, EditHost& host);

}  // namespace zelmor
