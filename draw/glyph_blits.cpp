/*
 * Copies atlas glyphs onto the edit canvas, the zoom canvas and the metronome picture. The source
 * rectangle is chosen by glyph code and Beden through glyphSourceRect. It also draws the red
 * change strokes and coloured dots that mark a glyph. The position comes from the target canvas's
 * CurrentX and CurrentY, which callers set first, except for the mouse-following copies, which
 * take the point as arguments. MovePicToTakı and DrawCursorSymbol first restore the edit canvas
 * from the backing copy yedekpencere, so each mouse move erases the previous copy before drawing
 * the new one.
 */
#include "draw/glyph_blits.h"

#include <QColor>
#include <algorithm>

namespace zelmor {

namespace {

const QColor kRed(255, 0, 0);

// Mark 2 is green, 3 blue, 4 cyan, 5 yellow and 6 white; every other value, 7 included, gives
// magenta.
QColor dotColour(int renk) {
    switch (renk) {
        case 2:
            return QColor(0, 255, 0);
        case 3:
            return QColor(0, 0, 255);
        case 4:
            return QColor(0, 255, 255);
        case 5:
            return QColor(255, 255, 0);
        case 6:
            return QColor(255, 255, 255);
        default:
            return QColor(255, 0, 255);  // 7
    }
}

// The codes that get the full-height change stroke: the stemmed notes 160..171, the whole note
// 228, the black head 229 and the rests 74..78.
bool takesChangeStroke(int no) {
    return (no >= 160 && no <= 171) || no == 228 || no == 229 || (no >= 74 && no <= 78);
}

// ANDs the glyph at `src` of the atlas onto the canvas with its top-left at `dest`.
void blitGlyph(Canvas& c, const QImage& atlas, const QRect& src, QPoint dest) {
    // A size whose width or height the table holds as 0 gives an empty rectangle and copies
    // nothing.
    if (src.isEmpty()) return;
    c.andBlit(atlas, src, dest);  // over the glyph's ink alone
}

}  // namespace

bool glyphSourceRect(const GlyphTable& glyphs, int code, int beden, QRect& rect) {
    // The sizes are numbered by Beden's own values.
    if (!GlyphTable::hasCode(code) || (beden != 60 && beden != 30 && beden != 15)) return false;
    // The enum values equal Beden's, so the cast picks the matching size.
    rect = glyphRect(glyphs.forCode(code), static_cast<GlyphSize>(beden));
    return true;
}

void FontBasSatır(DrawingContext& ctx, std::int16_t no, std::uint8_t renk) {
    Canvas& c = ctx.Picture1;
    // A zero code is reported here, then stops at the hasCode check below without drawing.
    if (no == 0) ctx.messageBox(" süre 0 geldi ");
    if (ctx.state.Beden == 0) ctx.state.Beden = 30;
    // A code without a table entry (a bad note value from a file gives 0) has no glyph
    // and no mark: nothing is drawn.
    if (!GlyphTable::hasCode(no)) return;
    const float x = c.CurrentX, y = c.CurrentY;
    QRect src;
    // At small size the glyph gets no mark and no vertical adjustment.
    if (ctx.state.Beden == 15) {
        glyphSourceRect(ctx.glyphs, no, 15, src);
        blitGlyph(c, ctx.atlas, src, QPoint(roundPixel(x), roundPixel(y)));
        return;
    }
    // Beden 60 draws nothing on the edit canvas.
    if (ctx.state.Beden != 30) return;
    if (no == 229) {
        // The black head comes from a fixed atlas rectangle and is placed 46 pixels below the
        // drawing position; every other glyph sits one pixel above it.
        blitGlyph(c, ctx.atlas, kMediumBlackHeadRect, QPoint(roundPixel(x), roundPixel(y + 46.0f)));
    } else {
        glyphSourceRect(ctx.glyphs, no, 30, src);
        blitGlyph(c, ctx.atlas, src, QPoint(roundPixel(x), roundPixel(y - 1.0f)));
    }
    // Marks use the unrounded position, and the strokes run from y 20 to 150 whatever the glyph's
    // own y.
    if (renk == 1) {
        if (takesChangeStroke(no)) {
            c.line(x + 6, 20, x + 6, 150, kRed);
        } else if (no == 87) {
            c.line(x + 6, 20, x + 6, 55, kRed);
            c.line(x + 6, 105, x + 6, 150, kRed);
        }
    } else if (renk >= 2 && renk <= 7) {
        // The dot is centred at (x + 5, y + 52) with radius 2.
        c.circle(x + 5, y + 52, 2, dotColour(renk));
    }
}

void FontBasZum(DrawingContext& ctx, std::int16_t no) {
    Canvas& c = ctx.form.ZumPenceresi;
    if (ctx.state.Beden == 0) ctx.state.Beden = 60;
    // Beden 15 draws nothing on the zoom canvas.
    if (ctx.state.Beden != 60 && ctx.state.Beden != 30) return;
    QRect src;
    if (!glyphSourceRect(ctx.glyphs, no, ctx.state.Beden, src)) return;
    blitGlyph(c, ctx.atlas, src, QPoint(roundPixel(c.CurrentX), roundPixel(c.CurrentY)));
}

void blitAtScale(DrawingContext& ctx, bool edit, int no) {
    if (edit)
        FontBasSatır(ctx, static_cast<std::int16_t>(no), 0);
    else
        FontBasZum(ctx, static_cast<std::int16_t>(no));
}

void FontBasMetronom(DrawingContext& ctx, std::int16_t no) {
    Canvas& c = ctx.kücükimzapenc;
    // Unlike the two functions above, this one does not replace Beden 0, so Beden 0 or 60 draws
    // nothing.
    if (ctx.state.Beden != 30 && ctx.state.Beden != 15) return;
    QRect src;
    if (!glyphSourceRect(ctx.glyphs, no, ctx.state.Beden, src)) return;
    blitGlyph(c, ctx.atlas, src, QPoint(roundPixel(c.CurrentX), roundPixel(c.CurrentY)));
}

void MovePicToTakı(DrawingContext& ctx, std::int32_t X, std::int32_t Y) {
    Canvas& c = ctx.Picture1;
    const Canvas& backing = ctx.form.yedekpencere;
    // The backing copy's picture is used when it holds one, else its image. The restore comes
    // before the code check, so a code without a rectangle still leaves the canvas restored, with
    // no ornament.
    c.setPicture(backing.picture() ? *backing.picture() : backing.image());
    const int no = ctx.state.GezenTakı;
    QRect src;
    if (ctx.state.Beden == 30) {
        if (!glyphSourceRect(ctx.glyphs, no, 30, src)) return;
        // A medium ornament hangs 52 pixels above the mouse point and a small one 26; glyphs 110
        // and 121 have their own offsets.
        QPoint dest(X, Y - 52);
        if (no == 110) dest = QPoint(X - 13, Y - 37);
        if (no == 121) dest = QPoint(X - 10, Y - 38);
        c.transparentBlit(ctx.atlas, src, dest, Qt::white);
    } else if (ctx.state.Beden == 15) {
        if (!glyphSourceRect(ctx.glyphs, no, 15, src)) return;
        c.transparentBlit(ctx.atlas, src, QPoint(X, Y - 26), Qt::white);
    }
}

void DrawCursorSymbol(DrawingContext& ctx, std::int32_t X, std::int32_t Y) {
    Canvas& c = ctx.Picture1;
    const Canvas& backing = ctx.form.yedekpencere;
    c.setPicture(backing.picture() ? *backing.picture() : backing.image());
    Canvas& drag = ctx.kücükimzapenc;
    const QImage& img = drag.image();
    // The whole drag image is copied, with its white pixels left out.
    c.transparentBlit(img, img.rect(), QPoint(X, Y), Qt::white);
}

void RenkMarkala(DrawingContext& ctx, std::int16_t /*fark*/, std::int16_t yer) {
    Canvas& c = ctx.Picture1;
    // At yer 0 the upper stroke is one pixel left of the lower one. At any other yer both strokes
    // share x = yer + 6.
    if (yer == 0) {
        const float x = c.CurrentX;
        c.line(x - 1, 20, x - 1, 55, kRed);
        c.line(x, 105, x, 150, kRed);
    } else {
        const int x = yer + 6;
        if (x > 32767) return;  // beyond the 16-bit range the position cannot be held
        c.line(x, 20, x, 55, kRed);
        c.line(x, 105, x, 150, kRed);
    }
}

}  // namespace zelmor
