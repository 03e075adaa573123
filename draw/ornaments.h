#pragma once

// Ornaments of elements (OrnamentCode) with their ledger lines, and the three expression
// texts of a line, at edit scale (the "2" procedures, edit canvas) and at zoom scale
// (the "4" procedures, zoom canvas). The twins share one routine driven by the scale's
// values.

#include <cstdint>

#include "draw/drawing_context.h"

namespace zelmor {

struct OrnamentGlyph {
    bool listed = false;  // the code is one the decoder knows
    int glyph = 0;        // 0: nothing drawn
    bool slash = false;   // grace notes 2010 and 2110 get a slash line
};

// The glyph of ornament `code` on an element whose Stem is "p" (`stemDown` false) or not.
OrnamentGlyph decodeOrnament(int code, bool elementStemIsP);

// The ornament anchor y0 of a note snapped to the 5-pixel grid (10 zoomed): remainders
// 0..2 (0..5 zoomed) round down, the others, negative ones included, up.
int snapOrnamentAnchor(int y0, bool zoom);

// The ornament of element CurrentElementIndex with its ledger lines.
void takitak2(DrawingContext& ctx);
void takitak4(DrawingContext& ctx);
// The three expression texts of the line being drawn (edit scale: with their handle labels).
void ifade_koy2(DrawingContext& ctx);
void ifade_koy4(DrawingContext& ctx, float orany);

}  // namespace zelmor
