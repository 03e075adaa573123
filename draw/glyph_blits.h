#pragma once

// Copies of symbols out of the symbol atlas onto the canvases, by the glyph's code and
// the size that Beden selects (60 large, 30 medium, 15 small). Every copy but the
// ornament that follows the mouse combines with the canvas by a bitwise AND.

#include <cstdint>

#include "draw/drawing_context.h"

namespace zelmor {

// A glyph on the edit canvas Picture1 at its drawing position, with mark `renk`
// (0 none, 1 red change strokes, 2..7 a coloured dot). Beden 0 becomes 30.
void FontBasSatır(DrawingContext& ctx, std::int16_t no, std::uint8_t renk);
// A glyph on the zoom canvas at its drawing position. Beden 0 becomes 60.
void FontBasZum(DrawingContext& ctx, std::int16_t no);
// A glyph without a mark on the edit canvas (FontBasSatır) when `edit`, otherwise on the
// zoom canvas (FontBasZum).
void blitAtScale(DrawingContext& ctx, bool edit, int no);
// A glyph on the metronome picture kücükimzapenc (Beden 30 or 15 only).
void FontBasMetronom(DrawingContext& ctx, std::int16_t no);
// Restores the edit canvas from yedekpencere and draws the ornament GezenTakı just
// above the mouse point (X, Y), white transparent.
void MovePicToTakı(DrawingContext& ctx, std::int32_t X, std::int32_t Y);
// Restores the edit canvas from yedekpencere and draws the drag image kept in
// kücükimzapenc with its top-left corner at (X, Y), white transparent.
void DrawCursorSymbol(DrawingContext& ctx, std::int32_t X, std::int32_t Y);
// The two red change strokes at the drawing position (yer 0) or at x yer + 6.
void RenkMarkala(DrawingContext& ctx, std::int16_t fark, std::int16_t yer);

// The atlas rectangle of glyph `code` at size `beden`; false for a code outside the
// table or a size that has no rectangle.
bool glyphSourceRect(const GlyphTable& glyphs, int code, int beden, QRect& rect);

}  // namespace zelmor
