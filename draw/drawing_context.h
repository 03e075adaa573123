#pragma once

// Everything the drawing primitives read and write, gathered by reference: the drawing
// state, the score (the piece header, the tie widths), the canvases of the main window and
// of the drawing form, the symbol atlas with its glyph table, and the window around them
// (DrawingHost). The main window builds one; tests build their own.
//
// The primitives draw the line a drawing names with DrawnLine and never write into it:
// the line's owner lays it out before it is drawn, and a drawing of a stored line, a
// neighbour or a scratch copy cannot change what is stored.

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
    const Score& score;
    Canvas& Picture1;        // the main window's edit canvas
    DrawingForm& form;       // Form_3x with the zoom canvas ZumPenceresi
    Canvas& kücükimzapenc;   // the metronome picture of the expression dialog
    Canvas& guruppenceresi;  // the beam scratch picture
    const QImage& atlas;     // the symbol atlas, 855 × 585
    const GlyphTable& glyphs;
    DrawingHost& host;  // the warning label, message boxes, the tools over the edit canvas
    // The line being drawn, while a DrawnLine names it; none between drawings.
    const LineRecord* drawnLine = nullptr;

    // The canvas that hatve selects: the edit canvas at 10, the zoom canvas otherwise.
    Canvas& lineCanvas() { return state.editScale() ? Picture1 : form.ZumPenceresi; }
    bool editScale() const { return state.editScale(); }
    // The line being drawn; a blank line between drawings, so that a primitive called
    // outside one draws nothing of any line.
    const LineRecord& line() const {
        static const LineRecord blank{};
        return drawnLine ? *drawnLine : blank;
    }
    // The element CurrentElementIndex of the line being drawn; none for an index outside
    // the line, and none between drawings.
    const ElementRecord* currentElement() const {
        const int i = state.CurrentElementIndex;
        if (!drawnLine || i < 0 || i >= kElementSlots) return nullptr;
        return &drawnLine->Elements[static_cast<std::size_t>(i)];
    }
    void messageBox(const std::string& text) { host.message(text); }
    void warn(const std::string& text) { host.warn(text); }
};

// Names the line a drawing draws for the primitives, for as long as it lives; the line
// named before comes back after it.
class DrawnLine {
  public:
    DrawnLine(DrawingContext& ctx, const LineRecord& line) : ctx_(ctx), before_(ctx.drawnLine) {
        ctx.drawnLine = &line;
    }
    ~DrawnLine() { ctx_.drawnLine = before_; }
    DrawnLine(const DrawnLine&) = delete;
    DrawnLine& operator=(const DrawnLine&) = delete;

  private:
    DrawingContext& ctx_;
    const LineRecord* before_;
};

}  // namespace zelmor
