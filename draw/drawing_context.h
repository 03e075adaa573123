#pragma once

// Everything the drawing primitives read and write, gathered by reference: the drawing
// state, the score (CurrentLine, the piece header, the tie widths), the canvases of the
// main window and of the drawing form, the symbol atlas with its glyph table, and the
// window around them (DrawingHost). The main window builds one; tests build their own.

#include <QImage>
#include <string>

#include "draw/canvas.h"
#include "draw/drawing_form.h"
#include "draw/drawing_host.h"
#include "draw/drawing_state.h"
#include "draw/glyph_table.h"
#include "model/score.h"

namespace zelmor {

struct DrawingContext {
    DrawingState& state;
    Score& score;
    Canvas& Picture1;        // the main window's edit canvas
    DrawingForm& form;       // Form_3x with the zoom canvas ZumPenceresi
    Canvas& kücükimzapenc;   // the metronome picture of the expression dialog
    Canvas& guruppenceresi;  // the beam scratch picture
    const QImage& atlas;     // the symbol atlas, 855 × 585
    const GlyphTable& glyphs;
    DrawingHost& host;  // the warning label, message boxes, the tools over the edit canvas

    // The canvas that hatve selects: the edit canvas at 10, the zoom canvas otherwise.
    Canvas& lineCanvas() { return state.editScale() ? Picture1 : form.ZumPenceresi; }
    bool editScale() const { return state.editScale(); }
    // The element CurrentElementIndex of CurrentLine; none for an index outside the line.
    ElementRecord* currentElement() {
        const int i = state.CurrentElementIndex;
        if (i < 0 || i >= kElementSlots) return nullptr;
        return &score.CurrentLine.Elements[static_cast<std::size_t>(i)];
    }
    void messageBox(const std::string& text) { host.message(text); }
    void warn(const std::string& text) { host.warn(text); }
};

}  // namespace zelmor
