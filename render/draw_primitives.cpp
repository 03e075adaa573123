/*
 * Each override passes the shared DrawingContext to a draw/ procedure. Where the edit and zoom
 * canvases have separate procedures, ctx_.editScale() picks one on each call. Integer arguments
 * bound for 16-bit parameters go through clampToInt16, so values out of range saturate rather than
 * wrap.
 */
#include "render/draw_primitives.h"

#include <string>

#include "draw/beams.h"
#include "draw/glyph_blits.h"
#include "draw/key_signatures.h"
#include "draw/ornaments.h"
#include "draw/slurs.h"
#include "draw/staff_frame.h"
#include "draw/usul_signatures.h"
#include "render/line_layout.h"

namespace zelmor {

void DrawPrimitives::temizle() { Temizle(ctx_); }

// At zoom scale renk is dropped, since FontBasZum takes only the glyph code.
void DrawPrimitives::glyph(int code, int renk) {
    if (ctx_.editScale())
        FontBasSatır(ctx_, clampToInt16(code), static_cast<std::uint8_t>(renk));
    else
        FontBasZum(ctx_, clampToInt16(code));
}

void DrawPrimitives::renkMarkala(int fark, int yer) {
    RenkMarkala(ctx_, clampToInt16(fark), clampToInt16(yer));
}

void DrawPrimitives::donanim() { zelmor::donanim(ctx_); }

void DrawPrimitives::usul() { zelmor::usul(ctx_); }

// Kinds other than the two signature kinds leave e unchanged; both checks run, but a kind can
// match at most one.
void DrawPrimitives::signatureWidth(ElementRecord& e) {
    if (e.Kind == kKeySignatureKind) ComputeKeySignatureWidth(ctx_, e);
    if (e.Kind == kUsulKind) usuleni(ctx_, e);
}

void DrawPrimitives::takitak() {
    if (ctx_.editScale())
        takitak2(ctx_);
    else
        takitak4(ctx_);
}

void DrawPrimitives::ifadeKoy(float factor) {
    if (ctx_.editScale())
        ifade_koy2(ctx_);
    else
        ifade_koy4(ctx_, factor);
}

void DrawPrimitives::beam(int x1, int y1, int x2, int y2, int thickness, int lift) {
    drawBeam(ctx_, ctx_.lineCanvas(), x1, y1, x2, y2, thickness, lift);
}

void DrawPrimitives::elipsciz(float x1, float x2, int first, int last, float y1, float y2, int firstKind,
                              int lastKind, int layer, float curvature, bool coloured) {
    // The two kind codes are cast to bytes rather than clamped.
    std::int16_t ilkses = clampToInt16(first), sonses = clampToInt16(last), katman = clampToInt16(layer);
    std::uint8_t ilkperde = static_cast<std::uint8_t>(firstKind),
                 sonperde = static_cast<std::uint8_t>(lastKind);
    // A coloured arc gets the "renkli" argument; otherwise an empty string is passed.
    elipsçiz(ctx_, x1, x2, ilkses, sonses, y1, y2, ilkperde, sonperde, katman, curvature,
             coloured ? std::string("renkli") : std::string());
}

}  // namespace zelmor
