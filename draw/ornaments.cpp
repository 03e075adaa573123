/*
 * Draws an element's ornament and the line's expression texts, at edit or zoom scale, from one
 * routine per task driven by an OrnamentScale. For an ornament, the code's family sets the glyph
 * size (Beden) and decodeOrnament picks the glyph. The pen is then placed by one of three rules:
 * shared note, note, or other element. The glyph and any slash are drawn, and ledger lines close
 * the drawing. The expression routine prints up to three texts, with an optional metronome note
 * glyph before each. At edit scale it also places a handle label for each slot.
 */
#include "draw/ornaments.h"

#include <QString>
#include <cmath>

#include "draw/glyph_blits.h"
#include "draw/ornament_table.h"
#include "draw/usul_signatures.h"

namespace zelmor {

namespace {

// The values in which the zoom procedures differ from the edit procedures.
struct OrnamentScale {
    bool edit;
    int full, half;              // Beden for a full-size and a half-size ornament
    int anchorKind, anchorBase;  // note anchor: Kind × anchorKind + anchorBase − stepFactor × S
    int stepFactor;
    int grid, roundDownMax;  // snapping grid and the largest remainder that rounds down
    int fullOffset, halfOffsetNote, halfOffsetOther;
    int xFactor;  // horizontal positions are multiplied by it
    // Slash line offsets x1, y1, x2, y2, added to the pen position as it stands after the glyph is
    // blitted.
    float slash2010[4], slash2110[4];
    int ledgerHalfFull, ledgerHalfHalf;
    int ledgerUnit;  // ledger y values are multiples of 10 × ledgerUnit / 10
    int exprFactor;  // expression positions and font sizes
    int metronomeBeden, metronomeRaise, shiftX1, shiftX23, shiftY;
};

// Positional initialisers that must follow the field order above: anchorKind 5, anchorBase 10,
// stepFactor 1, grid 5, roundDownMax 2, fullOffset 52.
constexpr OrnamentScale kEdit{true, 30, 15, 5, 10, 1, 5,  2,  52, 26, 26, 1, {10, 12, 0, 22}, {6, 37, -4, 27},
                              10,   5,  1,  1, 15, 3, 10, 12, 12};
constexpr OrnamentScale kZoom{
    false, 60, 30, 10, 20, 2, 10, 5,  104, 53, 52, 2, {24, 25, 4, 45}, {16, 80, -4, 60},
    20,    10, 2,  2,  30, 9, 20, 24, 28};

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

void ledgerLines(DrawingContext& ctx, const OrnamentScale& sc) {
    const ElementRecord* e = ctx.currentElement();
    if (!e) return;
    const int c = e->OrnamentCode;
    // The grace-note codes 2012..2015 and 2112..2115 get no ledger lines.
    if (inRange(c, 2012, 2015) || inRange(c, 2112, 2115)) return;
    int centre, half;
    // Code 100 falls outside both ranges, so like every other code not listed here it gets no
    // ledger lines.
    if (inRange(c, 1, 99) || inRange(c, 101, 199)) {
        centre = sc.xFactor * (e->X + e->OrnamentX + e->XShift + 6);
        half = sc.ledgerHalfFull;
    } else if (inRange(c, 1001, 1099) || inRange(c, 1101, 1199) || inRange(c, 2001, 2099) ||
               inRange(c, 2101, 2199)) {
        centre = sc.xFactor * (e->X + e->OrnamentX + e->XShift + 3);
        half = sc.ledgerHalfHalf;
    } else {
        return;
    }
    // An ornament on an element that is not a note stands as if on staff position 10
    // (the top line) raised by its step, so its ledger lines are counted from there.
    const int kind = isNote(*e) ? e->Kind : 10;
    // With step 0 on Kind 4, p is 4, so the lines at y 50, 40 and 30 are drawn (doubled when
    // zoomed).
    const int p = roundPixel(kind - e->OrnamentStep / 5.0);
    Canvas& cv = ctx.lineCanvas();
    const int u = sc.ledgerUnit;  // 1 at edit scale, 2 zoomed
    auto rule = [&](int y) { cv.line(centre - half, y * u, centre + half, y * u); };
    if (p < 9) rule(50);
    if (p < 7) rule(40);
    if (p < 5) rule(30);
    if (p < 3) rule(20);
    if (p > 19) rule(110);
    if (p > 21) rule(120);
    if (p > 23) rule(130);
    if (p > 25) rule(140);
    if (p > 27) rule(150);
}

int snap(int y0, int grid, int roundDownMax) {
    const int q = y0 / grid;  // truncated toward zero
    // For y0 = -3 on grid 5, q is 0 and r is -3, so the result is 5; for y0 = -7, q is -1, r is
    // -2, giving 0.
    const int r = y0 - grid * q;
    return (r >= 0 && r <= roundDownMax) ? grid * q : grid * (q + 1);
}

void ornament(DrawingContext& ctx, const OrnamentScale& sc) {
    const ElementRecord* e = ctx.currentElement();
    if (!e) return;
    DrawingState& st = ctx.state;
    // Only the zoom scale resets Beden first, so an Unsized code is drawn at 30 there but keeps
    // the previous Beden at edit scale.
    if (!sc.edit) st.Beden = 30;
    const int c = e->OrnamentCode;
    const OrnamentFamily* family = ornamentFamily(c);
    const OrnamentSize size = family ? family->size : OrnamentSize::Unsized;
    const bool half = size == OrnamentSize::Half;
    if (size == OrnamentSize::Full) st.Beden = static_cast<std::int16_t>(sc.full);
    if (half) st.Beden = static_cast<std::int16_t>(sc.half);

    const OrnamentGlyph g = decodeOrnament(c, stemDown(*e));
    // An unknown code shows a message at edit scale and draws nothing, not even ledger lines; at
    // zoom scale only its ledger lines are drawn.
    if (!g.listed) {
        if (sc.edit) {
            ctx.messageBox("hata *");
            return;
        }
        ledgerLines(ctx, sc);
        return;
    }
    Canvas& cv = ctx.lineCanvas();
    const int S = e->OrnamentStep;
    // A shared note is placed from the element's Kind and hatve alone, ignoring OrnamentX and the
    // step. With Kind 10 and hatve 10, it sits 52.5 above StaffOriginY.
    if (isSharedNote(c)) {
        const int h = st.hatve;
        cv.CurrentX = static_cast<float>(sc.xFactor * (e->X + e->XShift));
        cv.CurrentY = static_cast<float>((e->Kind / 2.0 - 5) * h + st.StaffOriginY - 5.25 * h);
    } else {
        int top;
        if (isNote(*e)) {
            // Computed in full: a step near the 16-bit limit puts the ornament off the canvas
            // instead of wrapping round onto it.
            const int y0 = e->Kind * sc.anchorKind + sc.anchorBase - sc.stepFactor * S;
            // Example at edit scale: Kind 12 with step 3 gives y0 67, which snaps to 65, and top
            // is 13 for a full-size ornament.
            top = snap(y0, sc.grid, sc.roundDownMax) - (half ? sc.halfOffsetNote : sc.fullOffset);
        } else {
            // Other elements are not snapped: they hang from the staff origin, raised by the step.
            top = st.StaffOriginY - sc.stepFactor * S - (half ? sc.halfOffsetOther : sc.fullOffset);
        }
        cv.CurrentX = static_cast<float>(sc.xFactor * (e->X + e->XShift) + sc.xFactor * e->OrnamentX);
        cv.CurrentY = static_cast<float>(top);
    }
    // A glyph of 0 (code 300, or a known code without a figure) draws nothing, but its ledger
    // lines are still ruled.
    if (g.glyph != 0) blitAtScale(ctx, sc.edit, g.glyph);
    if (g.slash) {
        const float cx = cv.CurrentX, cy = cv.CurrentY;
        // Any code other than 2010 uses the 2110 offsets.
        const float* s = c == 2010 ? sc.slash2010 : sc.slash2110;
        cv.line(cx + s[0], cy + s[1], cx + s[2], cy + s[3]);
    }
    ledgerLines(ctx, sc);
}

void expressions(DrawingContext& ctx, const OrnamentScale& sc) {
    Canvas& cv = sc.edit ? ctx.Picture1 : ctx.form.ZumPenceresi;
    // The edit canvas height is used even when zoomed, but only the edit scale places handle
    // labels with it.
    const int H = ctx.Picture1.height();
    for (int k = 1; k <= 3; ++k) {
        const ExpressionRecord& x = ctx.line().Expressions[static_cast<std::size_t>(k - 1)];
        // An X of 0 marks an empty slot. At edit scale its handle still goes to x 1, y H−60+15k
        // (H−45 for the first slot).
        if (x.X == 0) {
            if (sc.edit) ctx.host.placeExpressionHandle(k, ExpressionHandleLabel{1, H - 60 + 15 * k, ""});
            cv.setFontTransparent(true);
            continue;
        }
        if (x.Opaque != 0) cv.setFontTransparent(false);
        cv.setFont(fontFromRecord(x.Font, static_cast<double>(x.Font.FontSize) * sc.exprFactor));
        cv.moveTo(static_cast<float>(sc.exprFactor * x.X), static_cast<float>(sc.exprFactor * x.Y));
        ctx.state.Beden = static_cast<std::int16_t>(sc.metronomeBeden);
        // Placements 1..3 print note glyph 162, 164 or 166 before the text. The pen is raised for
        // the glyph, then shifted right and down for the text.
        if (x.Placement >= 1 && x.Placement <= 3) {
            cv.CurrentY -= static_cast<float>(sc.metronomeRaise);
            static constexpr int kNote[] = {0, 162, 164, 166};
            blitAtScale(ctx, sc.edit, kNote[x.Placement]);
            cv.CurrentX += static_cast<float>(x.Placement == 1 ? sc.shiftX1 : sc.shiftX23);
            cv.CurrentY += static_cast<float>(sc.shiftY);
        }
        cv.print(QString::fromStdString(trimBlanks(x.Text.str())));
        if (sc.edit) {
            const std::string stored = x.Text.str();
            std::string first;
            // The label shows the text's first character, or nothing when the stored text is empty
            // or starts with a NUL.
            if (!stored.empty() && stored[0] != '\0') {
                // One character, which in UTF-8 may take more than one byte.
                const QString q = QString::fromStdString(stored);
                first = q.left(1).toStdString();
            }
            ctx.host.placeExpressionHandle(
                k, ExpressionHandleLabel{roundPixel((x.X + cv.CurrentX) / 2.0 - 6), H - 15, first});
        }
        // Transparency is reset after each text, so an opaque one does not carry over to the next
        // slot.
        cv.setFontTransparent(true);
    }
    // At edit scale this leaves the canvas on the header's font 2, transparent, for the drawing
    // that follows.
    if (sc.edit) {
        const FontRecord& syllables = ctx.score.Header.Fonts[2];
        cv.setFont(fontFromRecord(syllables, syllables.FontSize));
        cv.setFontTransparent(true);
    }
}

}  // namespace

OrnamentGlyph decodeOrnament(int c, bool stemP) {
    if (const OrnamentFigure* f = ornamentFigure(c))
        return {true, stemP || f->otherStemGlyph == 0 ? f->glyph : f->otherStemGlyph, f->slash};
    const OrnamentFamily* family = ornamentFamily(c);
    // A code in an allKnown family with no figure (801, say) is listed with glyph 0; any other
    // code is unlisted.
    if (family && family->allKnown) return {true, 0, false};
    return {};
}

// The same snapping that ornament applies to a note's anchor, offered to callers outside this
// file.
int snapOrnamentAnchor(int y0, bool zoom) {
    return zoom ? snap(y0, kZoom.grid, kZoom.roundDownMax) : snap(y0, kEdit.grid, kEdit.roundDownMax);
}

void takitak2(DrawingContext& ctx) { ornament(ctx, kEdit); }
void takitak4(DrawingContext& ctx) { ornament(ctx, kZoom); }
void ifade_koy2(DrawingContext& ctx) { expressions(ctx, kEdit); }
void ifade_koy4(DrawingContext& ctx, float /*orany*/) { expressions(ctx, kZoom); }

}  // namespace zelmor
