#pragma once

// The pen palette (two strips: note values and rests, accidentals and bar lines) and
// the two signature pick lists. A top-row press chooses what the mouse editor writes
// next; a lower-row press appends a symbol at once (left button) or leaves it
// pending for the mouse editor's next click.

#include <QImage>
#include <optional>
#include <string>

#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/score.h"

namespace zelmor {

struct PickListItem {
    const char* text;
    int code;
};
// The key-signature list, sorted, with each item's code (49: the piece's own signature).
extern const PickListItem kKeySignatureList[42];
// The usul list in index order; an item's index is its usul code.
extern const char* const kUsulList[56];
constexpr int kUserKeySignatureCode = 49;

// A press on strip `strip` (0 or 1) at (x, y). button 1 is the left button; shift 1
// Shift, 2 Ctrl, 3 both. Presses outside every cell change nothing.
void Picture2_MouseDown(Score& score, EditorState& st, EditHost& host, int strip, int button, int shift,
                        double x, double y);

// Paints a strip from the tool-palette picture, with its highlighted cell (if any)
// inverted.
void paintPenStrip(QImage& strip, const QImage& toolPalette, int index, std::optional<int> highlightX);

}  // namespace zelmor
