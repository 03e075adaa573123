#pragma once

// One-step corrections of the selected element: a staff step, a koma, a third-koma
// variant, a shorter or longer value. Each refuses, with a warning, a step that would
// make an element no note can be: a note above position 1 or below 29, a koma beyond
// ±8 or on a natural sign, a value beyond the whole or the sixty-fourth, a pitch on a
// bar line or a signature. They change the element only; the caller redraws when they
// return true.

#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/records.h"
#include "model/score.h"

namespace zelmor {

bool stepStaffPosition(ElementRecord& e, int delta, EditHost& host);  // +1 lower, -1 higher
bool stepKoma(ElementRecord& e, int delta, EditHost& host);
bool stepKomaVariant(ElementRecord& e, int delta, EditHost& host);
bool makeShorter(ElementRecord& e, EditHost& host);
bool makeLonger(ElementRecord& e, EditHost& host);

// A beamed note's value is drawn and timed by its group's beams, and the group puts its
// own value back when it is cancelled: a change of the note's field would neither show
// nor last. The value keys and buttons refuse such a note with this warning.
inline const char* const kBeamedValueFixed = "gurup içindeki notanın süresi değiştirilemez";
bool refuseBeamedValueChange(const ElementRecord& e, EditHost& host);

// The buttons of the quick-corrections frame, on element SelectedElement. A change is
// followed by a redraw and the focus back on the canvas; the "3" buttons
// always are. Returns true when that follow-up ran.
enum class QuickButton { Pest, Tiz, KomaDown, KomaUp, VariantDown, VariantUp, Flip, Shorter, Longer };
bool düzelt(Score& score, EditorState& st, EditHost& host, QuickButton button);

}  // namespace zelmor
