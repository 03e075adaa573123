/*
 * Tests the glyph blitters on the fixture's canvases: FontBasSatır on the edit canvas, FontBasZum
 * on the zoom window, FontBasMetronom on the 120 × 40 metronome picture, MovePicToTakı for the
 * moving ornament drawn over a saved copy, and RenkMarkala for red vertical strokes. Each test
 * sets state.Beden and a pen position, calls one blitter, and checks where the glyph's atlas
 * rectangle landed and which pixels changed. Together the tests fix which Beden values draw
 * anything, the one-pixel lift at 30 on the edit canvas, AND combination, and when the pen moves.
 */
#include "draw/glyph_blits.h"

#include "draw_fixture.h"

namespace zelmor::test {
namespace {

using GlyphBlits = DrawFixture;

// Builds the rectangle a glyph should cover: the atlas rectangle's size moved to the given corner,
// e.g. at(100, 7, r) for a lifted size-30 glyph drawn from (100, 8).
QRect at(int x, int y, const QRect& size) { return QRect(QPoint(x, y), size.size()); }

TEST_F(GlyphBlits, EditBlitChoosesTheSizeAndLiftsTheMediumGlyph) {
    editCanvas.moveTo(100, 8);
    FontBasSatır(ctx, 162, 0);
    EXPECT_EQ(state.Beden, 30);  // 0 became the default
    // At 30 the glyph lands one pixel above the pen (y 8 becomes 7), and the pen itself is left
    // where it was.
    EXPECT_EQ(placed(editCanvas, 162, 30), at(100, 7, atlas.rect(162, 30)));
    EXPECT_FLOAT_EQ(editCanvas.CurrentX, 100);
    EXPECT_FLOAT_EQ(editCanvas.CurrentY, 8);

    state.Beden = 15;
    editCanvas.moveTo(200.5f, 40.5f);  // halves to even: 200, 40
    FontBasSatır(ctx, 162, 1);
    // Size 15 has no lift: the rounded pen (200, 40) is the glyph's top-left corner.
    EXPECT_EQ(placed(editCanvas, 162, 15), at(200, 40, atlas.rect(162, 15)));
    EXPECT_EQ(countColour(editCanvas.image(), kRedPixel), 0);  // no mark at size 15

    state.Beden = 60;
    FontBasSatır(ctx, 163, 1);
    // At Beden 60 no atlas rectangle of any size appears and no red stroke is added.
    for (int b : {60, 30, 15}) EXPECT_TRUE(placed(editCanvas, 163, b).isEmpty());
    EXPECT_EQ(countColour(editCanvas.image(), kRedPixel), 0);
}

TEST_F(GlyphBlits, BlitsCombineWithTheCanvasByAnd) {
    editCanvas.filledBox(0, 0, 1002, 191, QColor(0x0f, 0xff, 0xff));
    state.Beden = 30;
    editCanvas.moveTo(10, 10);
    FontBasSatır(ctx, 162, 0);
    // The glyph is ANDed with the fill, so the expected colour is the atlas colour masked by the
    // fill, with the alpha byte dropped.
    const QRgb expected = glyphColour(162, 30) & qRgb(0x0f, 0xff, 0xff) & 0xffffff;
    EXPECT_EQ(findColour(editCanvas.image(), expected), at(10, 9, atlas.rect(162, 30)));
}

TEST_F(GlyphBlits, BlackHeadComesFromItsFixedPlaceWithTheChangeStroke) {
    state.Beden = 30;
    editCanvas.moveTo(100, 8);
    // With 1 as the second argument, glyph 229 at size 30 is not taken from the atlas. A 12 × 12
    // head is put at (100, 54), and a red stroke runs down x 106, its centre column, from y 20 to
    // 150.
    FontBasSatır(ctx, 229, 1);
    EXPECT_EQ(findColour(editCanvas.image(), kHeadColour), QRect(100, 54, 12, 12));
    EXPECT_TRUE(placed(editCanvas, 229, 30).isEmpty());
    EXPECT_EQ(findColour(editCanvas.image(), kRedPixel), QRect(QPoint(106, 20), QPoint(106, 150)));
    EXPECT_FLOAT_EQ(editCanvas.CurrentY, 150);  // the mark's line moved the position
}

TEST_F(GlyphBlits, ChangeMarksByGlyph) {
    struct Case {
        int code;
        int redPixels;
    };
    // 131 red pixels is one unbroken column from y 20 to 150. For code 87, 36 + 46 is that column
    // with y 56..104 left white. Codes 122, 79 and 65 get no stroke.
    for (const Case& k : {Case{160, 131}, Case{171, 131}, Case{228, 131}, Case{74, 131}, Case{78, 131},
                          Case{87, 36 + 46}, Case{122, 0}, Case{79, 0}, Case{65, 0}}) {
        editCanvas.clear();
        state.Beden = 30;
        editCanvas.moveTo(300, 8);
        FontBasSatır(ctx, static_cast<std::int16_t>(k.code), 1);
        EXPECT_EQ(countColour(editCanvas.image(), kRedPixel), k.redPixels) << k.code;
        EXPECT_EQ(placed(editCanvas, k.code, 30), at(300, 7, atlas.rect(k.code, 30))) << k.code;
    }
    // Code 87 again on its own, with Beden still 30, to test both edges of its gap at x 306 (pen
    // 300 + 6).
    editCanvas.clear();
    editCanvas.moveTo(300, 8);
    FontBasSatır(ctx, 87, 1);
    EXPECT_EQ(rgb(editCanvas, 306, 55), kRedPixel);
    EXPECT_EQ(rgb(editCanvas, 306, 56), kWhite);
    EXPECT_EQ(rgb(editCanvas, 306, 104), kWhite);
    EXPECT_EQ(rgb(editCanvas, 306, 105), kRedPixel);
}

TEST_F(GlyphBlits, ColouredDotsAroundTheHead) {
    // Second-argument values 2 to 7 pick these colours in order, at index renk − 2. The grey fill
    // keeps white (renk 6) visible.
    const QRgb colours[] = {0x00ff00, 0x0000ff, 0x00ffff, 0xffff00, 0xffffff, 0xff00ff};
    for (int renk = 2; renk <= 7; ++renk) {
        Canvas& c = editCanvas;
        c.filledBox(0, 0, 1002, 191, QColor(0x80, 0x80, 0x80));
        state.Beden = 30;
        c.moveTo(100, 8);
        FontBasSatır(ctx, 122, static_cast<std::uint8_t>(renk));
        // The dot is the 5 × 5 square centred on (105, 60), and the pen ends at that centre.
        EXPECT_EQ(findColour(c.image(), colours[renk - 2]), QRect(QPoint(103, 58), QPoint(107, 62))) << renk;
        EXPECT_FLOAT_EQ(c.CurrentX, 105);
        EXPECT_FLOAT_EQ(c.CurrentY, 60);
    }
}

TEST_F(GlyphBlits, CodesWithoutAGlyphDrawNothing) {
    state.Beden = 30;
    // 0 and 64 lie below 65, 231 and 32767 lie above 230, and −5 is negative. None of them changes
    // a pixel of the 1003 × 192 canvas.
    for (int code : {0, 64, 231, -5, 32767}) {
        editCanvas.clear();
        editCanvas.moveTo(100, 8);
        FontBasSatır(ctx, static_cast<std::int16_t>(code), 1);
        EXPECT_EQ(countColour(editCanvas.image(), kWhite), 1003 * 192) << code;
    }
    // The five codes log one message in total, not one each.
    EXPECT_EQ(messages(), std::vector<std::string>{" süre 0 geldi "});
    state.Beden = 60;
    FontBasZum(ctx, 0);
    FontBasZum(ctx, 231);
    EXPECT_EQ(countColour(form.ZumPenceresi.image(), kWhite), 2006 * 384);
}

TEST_F(GlyphBlits, ZoomBlitUsesLargeOrMediumWithoutLift) {
    // Zoom rounds half to even (40.5 → 40, 11.5 → 12) but adds no lift, and after the call Beden
    // is 60.
    form.ZumPenceresi.moveTo(40.5f, 11.5f);
    FontBasZum(ctx, 65);
    EXPECT_EQ(state.Beden, 60);
    EXPECT_EQ(placed(form.ZumPenceresi, 65, 60), at(40, 12, atlas.rect(65, 60)));
    state.Beden = 30;
    form.ZumPenceresi.moveTo(400, 100);
    FontBasZum(ctx, 229);  // no special case for the black head at zoom scale
    EXPECT_EQ(placed(form.ZumPenceresi, 229, 30), at(400, 100, atlas.rect(229, 30)));
    state.Beden = 15;
    // Size 15 is not drawn at zoom scale, and Beden is not reset.
    FontBasZum(ctx, 162);
    EXPECT_TRUE(placed(form.ZumPenceresi, 162, 15).isEmpty());
    EXPECT_EQ(state.Beden, 15);
}

TEST_F(GlyphBlits, MetronomeBlitHasNoDefaultSize) {
    // Neither 0 nor 60 draws on the metronome picture, and neither is replaced by a default.
    for (int beden : {0, 60}) {
        state.Beden = static_cast<std::int16_t>(beden);
        FontBasMetronom(ctx, 162);
        EXPECT_EQ(state.Beden, beden);
        EXPECT_EQ(countColour(metronome.image(), kWhite), 120 * 40);
    }
    state.Beden = 15;
    metronome.moveTo(0, -3);
    FontBasMetronom(ctx, 164);
    // At (0, −3) the glyph overhangs the top edge, so only its part inside the 120 × 40 picture is
    // found.
    EXPECT_EQ(placed(metronome, 164, 15), at(0, -3, atlas.rect(164, 15)) & QRect(0, 0, 120, 40));
    state.Beden = 30;
    metronome.moveTo(50, 2);
    FontBasMetronom(ctx, 166);
    EXPECT_EQ(placed(metronome, 166, 30), at(50, 2, atlas.rect(166, 30)));
}

TEST_F(GlyphBlits, GhostOrnamentRestoresTheCanvasAndUsesWhiteAsTransparent) {
    // This line is in the saved copy. Each MovePicToTakı first restores that copy, so y 100 stays
    // black and the line at y 120 turns white.
    editCanvas.line(0, 100, 1002, 100);
    form.yedekpencere.setPicture(editCanvas.image());
    editCanvas.line(0, 120, 1002, 120);  // drawn after the save: goes away
    state.Beden = 30;
    struct Case {
        int glyph;
        QPoint expected;
    };
    // Each glyph has its own offset from the target (200, 100).
    for (const Case& k : {Case{121, {190, 62}}, Case{162, {200, 48}}, Case{110, {187, 63}}}) {
        state.GezenTakı = static_cast<std::int16_t>(k.glyph);
        MovePicToTakı(ctx, 200, 100);
        EXPECT_EQ(placed(editCanvas, k.glyph, 30),
                  at(k.expected.x(), k.expected.y(), atlas.rect(k.glyph, 30)));
        EXPECT_EQ(rgb(editCanvas, 500, 120), kWhite);
        EXPECT_EQ(rgb(editCanvas, 500, 100), kBlack);
    }
    // The previous ghost is gone after the next move.
    EXPECT_TRUE(placed(editCanvas, 121, 30).isEmpty());
    state.Beden = 15;
    state.GezenTakı = 162;
    MovePicToTakı(ctx, 200, 100);
    // At size 15 glyph 162 sits at y 74 instead of 48.
    EXPECT_EQ(placed(editCanvas, 162, 15), at(200, 74, atlas.rect(162, 15)));
    state.Beden = 45;  // no size: only the restore
    MovePicToTakı(ctx, 200, 100);
    EXPECT_TRUE(placed(editCanvas, 162, 30).isEmpty());
    EXPECT_TRUE(placed(editCanvas, 162, 15).isEmpty());
}

TEST_F(GlyphBlits, GhostReplacesWhatItCovers) {
    editCanvas.filledBox(0, 0, 1002, 191, QColor(0x0f, 0x0f, 0x0f));
    form.yedekpencere.setPicture(editCanvas.image());
    state.Beden = 30;
    state.GezenTakı = 162;
    MovePicToTakı(ctx, 200, 100);
    // Over the dark fill the glyph's own colours are still found: the ghost replaces what is under
    // it instead of ANDing with it.
    EXPECT_EQ(placed(editCanvas, 162, 30), at(200, 48, atlas.rect(162, 30)));
}

TEST_F(GlyphBlits, ChangeStrokes) {
    editCanvas.moveTo(100, 30);
    // Red covers x 99..100, y 20..150. At y 55 only column 99 is red, and at y 105 only column 100
    // is red.
    RenkMarkala(ctx, 7, 0);
    EXPECT_EQ(findColour(editCanvas.image(), kRedPixel), QRect(QPoint(99, 20), QPoint(100, 150)));
    EXPECT_EQ(rgb(editCanvas, 99, 55), kRedPixel);
    EXPECT_EQ(rgb(editCanvas, 100, 55), kWhite);
    EXPECT_EQ(rgb(editCanvas, 100, 105), kRedPixel);
    EXPECT_EQ(rgb(editCanvas, 99, 105), kWhite);
    editCanvas.clear();
    // With 40 the stroke is one column at x 46, with the same 36 + 46 gap as code 87.
    RenkMarkala(ctx, 7, 40);
    EXPECT_EQ(findColour(editCanvas.image(), kRedPixel), QRect(QPoint(46, 20), QPoint(46, 150)));
    EXPECT_EQ(countColour(editCanvas.image(), kRedPixel), 36 + 46);
}

}  // namespace
}  // namespace zelmor::test
