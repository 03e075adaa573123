/*
 * Checks how ornament codes decode to glyphs and how ornament anchors snap to a grid. It also
 * checks where takitak2 (edit canvas) and takitak4 (zoom canvas) put ornament glyphs, slashes and
 * ledger lines for element 1, and where ifade_koy2 and ifade_koy4 print a line's expressions. The
 * Ornaments fixture makes element 1 current and sends each canvas's printed texts into its own
 * log. ornament() stores a code, step and x offset on that element, redraw() clears both canvases
 * and sets the matching scale before drawing, and at() reads back where a glyph landed.
 */
#include "draw/ornaments.h"

#include "draw_fixture.h"

namespace zelmor::test {
namespace {

struct Ornaments : DrawFixture {
    // Texts printed on the edit and zoom canvases, gathered through the log pointers set in SetUp
    // so the expression tests can check place, font and opacity.
    std::vector<PrintedText> editLog, zoomLog;
    void SetUp() override {
        editCanvas.printLog = &editLog;
        form.ZumPenceresi.printLog = &zoomLog;
        // X 100 plus XShift 5 gives the drawing x of 105 on the edit canvas and 210 on the zoom
        // canvas, as the expected points below show.
        ElementRecord& e = element(1);
        e.Kind = 20;
        e.X = 100;
        e.XShift = 5;
        e.Stem.assign("d");
        state.CurrentElementIndex = 1;
    }
    void ornament(int code, int step = 0, int ox = 0) {
        // Each value is narrowed to int16, so codes, steps and offsets must fit that range.
        element(1).OrnamentCode = static_cast<std::int16_t>(code);
        element(1).OrnamentStep = static_cast<std::int16_t>(step);
        element(1).OrnamentX = static_cast<std::int16_t>(ox);
    }
    void redraw(bool zoom) {
        // Both canvases are cleared first so pixel counts and row scans see only this draw; the
        // scale call comes before the draw, and state.Beden reflects it afterwards (30 on edit, 60
        // on zoom for a full-size ornament).
        editCanvas.clear();
        form.ZumPenceresi.clear();
        if (zoom) {
            zoomScale();
            takitak4(ctx);
        } else {
            editScale();
            takitak2(ctx);
        }
    }
    QPoint at(int glyph, int beden, bool zoom = false) {
        // The beden argument must match the size the draw used, since it picks which atlas image
        // placed() looks for on the chosen canvas.
        return placed(zoom ? form.ZumPenceresi : editCanvas, glyph, beden).topLeft();
    }
    // The black pixels of row y (ledger lines are the only black there).
    QRect row(const Canvas& c, int y) {
        // A one-pixel strip of row y keeps findColour from seeing black on other rows; the result
        // is moved back to row y unless nothing was found.
        QImage strip = c.image().copy(0, y, c.width(), 1);
        QRect r = findColour(strip, kBlack);
        return r.isEmpty() ? r : r.translated(0, y);
    }
};

// slash is true only for 2010 and 2110 among these cases, and codes 300, 801, 899, 900, 913 and
// 999 are listed yet give glyph 0.
TEST(OrnamentDecoding, EveryListedCode) {
    struct Case {
        int code, glyph;
        bool slash;
    };
    const std::vector<Case> cases = {
        {10, 228, false},   {110, 228, false},  {1010, 228, false}, {1110, 228, false}, {20, 160, false},
        {1020, 160, false}, {30, 162, false},   {40, 164, false},   {50, 166, false},   {60, 168, false},
        {70, 170, false},   {1070, 170, false}, {120, 161, false},  {130, 163, false},  {140, 165, false},
        {150, 167, false},  {160, 169, false},  {170, 171, false},  {1170, 171, false}, {230, 75, false},
        {240, 76, false},   {250, 77, false},   {260, 78, false},   {270, 79, false},   {300, 0, false},
        {400, 202, false},  {500, 121, false},  {600, 110, false},  {700, 100, false},  {801, 0, false},
        {899, 0, false},    {900, 0, false},    {901, 212, false},  {905, 216, false},  {911, 222, false},
        {912, 211, false},  {913, 0, false},    {999, 0, false},    {2010, 164, true},  {2011, 164, false},
        {2012, 204, false}, {2013, 203, false}, {2014, 207, false}, {2015, 208, false}, {2110, 165, true},
        {2111, 165, false}, {2112, 206, false}, {2113, 205, false}, {2114, 209, false}, {2115, 210, false}};
    for (const Case& k : cases) {
        const OrnamentGlyph g = decodeOrnament(k.code, false);
        EXPECT_TRUE(g.listed) << k.code;
        EXPECT_EQ(g.glyph, k.glyph) << k.code;
        EXPECT_EQ(g.slash, k.slash) << k.code;
    }
    // Codes next to and between the listed ones must all report unlisted.
    for (int code :
         {1, 15, 80, 100, 180, 200, 210, 280, 310, 800, 1000, 1080, 1200, 2000, 2016, 2100, 2200, 3000})
        EXPECT_FALSE(decodeOrnament(code, false).listed) << code;
    // The shared note takes the stem opposite to the element's.
    EXPECT_EQ(decodeOrnament(830, true).glyph, 162);
    EXPECT_EQ(decodeOrnament(830, false).glyph, 163);
    EXPECT_EQ(decodeOrnament(860, true).glyph, 168);
    EXPECT_EQ(decodeOrnament(860, false).glyph, 169);
}

TEST(OrnamentSnapping, GridAndRemainders) {
    // The edit grid is 5 and the zoom grid 10: 53 goes up to 55 and 52 down to 50, while negative
    // anchors land elsewhere, as −2 to 5, −7 to 0 and −4 to 10 on zoom.
    EXPECT_EQ(snapOrnamentAnchor(53, false), 55);
    EXPECT_EQ(snapOrnamentAnchor(52, false), 50);
    EXPECT_EQ(snapOrnamentAnchor(-2, false), 5);
    EXPECT_EQ(snapOrnamentAnchor(-5, false), -5);
    EXPECT_EQ(snapOrnamentAnchor(-7, false), 0);
    EXPECT_EQ(snapOrnamentAnchor(105, true), 100);
    EXPECT_EQ(snapOrnamentAnchor(106, true), 110);
    EXPECT_EQ(snapOrnamentAnchor(-4, true), 10);
}

TEST_F(Ornaments, FullSizeNoteOnANoteWithItsLedgerLine) {
    ornament(30);
    redraw(false);
    EXPECT_EQ(state.Beden, 30);
    EXPECT_EQ(at(162, 30), QPoint(105, 57));  // drawing position (105, 58), one-pixel lift
    // The ledger line runs 101 to 121, 21 pixels, and is the only black on the canvas.
    EXPECT_EQ(row(editCanvas, 110), QRect(QPoint(101, 110), QPoint(121, 110)));
    EXPECT_EQ(countColour(editCanvas.image(), kBlack), 21);
    // Zoom: (2 × 105, 220 − 104), no lift; ledger centre 2 × 111, half-length 20, at 220.
    redraw(true);
    // Zoom doubles Beden to 60 and the ledger line to 41 pixels, 202 to 242.
    EXPECT_EQ(state.Beden, 60);
    EXPECT_EQ(at(162, 60, true), QPoint(210, 116));
    EXPECT_EQ(row(form.ZumPenceresi, 220), QRect(QPoint(202, 220), QPoint(242, 220)));
}

TEST_F(Ornaments, SnappedPlacementOnTheStaff) {
    // Kind 10 with step 7 puts the glyph on the staff, so no ledger line is drawn.
    element(1).Kind = 10;
    ornament(30, 7);
    redraw(false);
    EXPECT_EQ(at(162, 30), QPoint(105, 2));                 // top 55 − 52 = 3, lifted
    EXPECT_EQ(countColour(editCanvas.image(), kBlack), 0);  // p = 9: no ledger line
    ornament(30, 8, 20);                                    // top −2; p = 8: one ledger line at 50
    redraw(false);
    // Offset 20 moves the glyph to x 125; its top is clipped to 0, while the bottom still follows
    // the unclipped top of −3.
    EXPECT_EQ(placed(editCanvas, 162, 30).top(), 0);
    EXPECT_EQ(placed(editCanvas, 162, 30).bottom(), -3 + atlas.rect(162, 30).height() - 1);
    EXPECT_EQ(placed(editCanvas, 162, 30).left(), 125);
    EXPECT_EQ(row(editCanvas, 50), QRect(QPoint(121, 50), QPoint(141, 50)));
    // Zoom: y0 = 100 + 20 − 16 = 104 snaps to 100, top −4; one ledger line at 100.
    redraw(true);
    EXPECT_EQ(placed(form.ZumPenceresi, 162, 60).bottom(), -4 + atlas.rect(162, 60).height() - 1);
    EXPECT_EQ(placed(form.ZumPenceresi, 162, 60).left(), 250);
    EXPECT_EQ(row(form.ZumPenceresi, 100), QRect(QPoint(242, 100), QPoint(282, 100)));
}

TEST_F(Ornaments, HalfSizeAndGraceNotes) {
    // Code 1030 draws glyph 162 at half size, Beden 15 on edit and 30 on zoom, with ledger lines
    // of 11 and 21 pixels.
    ornament(1030);
    redraw(false);
    EXPECT_EQ(state.Beden, 15);
    EXPECT_EQ(at(162, 15), QPoint(105, 84));
    EXPECT_EQ(row(editCanvas, 110), QRect(QPoint(103, 110), QPoint(113, 110)));
    redraw(true);  // half size on a note: 53 above the snapped anchor
    EXPECT_EQ(state.Beden, 30);
    EXPECT_EQ(at(162, 30, true), QPoint(210, 167));
    EXPECT_EQ(row(form.ZumPenceresi, 220), QRect(QPoint(206, 220), QPoint(226, 220)));

    ornament(2010);
    redraw(false);
    EXPECT_EQ(at(164, 15), QPoint(105, 84));
    // With x 105 and y 84 the probes hit the slash's two ends and its middle.
    EXPECT_EQ(rgb(editCanvas, 115, 96), kBlack);  // slash from (x + 10, y + 12) to (x, y + 22)
    EXPECT_EQ(rgb(editCanvas, 105, 106), kBlack);
    EXPECT_EQ(rgb(editCanvas, 110, 101), kBlack);
    redraw(true);
    EXPECT_EQ(rgb(form.ZumPenceresi, 234, 192), kBlack);  // (cx + 24, cy + 25) .. (cx + 4, cy + 45)
    EXPECT_EQ(rgb(form.ZumPenceresi, 214, 212), kBlack);

    // Code 2110 gives glyph 165 with its slash running the other way.
    ornament(2110);
    redraw(false);
    EXPECT_EQ(at(165, 15), QPoint(105, 84));
    EXPECT_EQ(rgb(editCanvas, 111, 121), kBlack);  // (x + 6, y + 37) .. (x − 4, y + 27)
    EXPECT_EQ(rgb(editCanvas, 101, 111), kBlack);

    ornament(2012);
    redraw(false);
    EXPECT_EQ(at(204, 15), QPoint(105, 84));
    // Code 2012 gives glyph 204 with no slash and no ledger line: the canvas holds no black.
    EXPECT_EQ(countColour(editCanvas.image(), kBlack), 0);
}

TEST_F(Ornaments, SharedNoteIgnoresOffsetsAndTakesTheOtherStem) {
    // Kind 12 with stem p: step 33 and offset 44 do not move glyph 166 from x 105; with stem d the
    // same code gives 167 at the same place.
    element(1).Kind = 12;
    element(1).Stem.assign("p");
    ornament(850, 33, 44);
    redraw(false);
    EXPECT_EQ(at(166, 30), QPoint(105, 16));  // y 17.5, lifted to 16.5, rounded to even
    EXPECT_EQ(countColour(editCanvas.image(), kBlack), 0);
    redraw(true);  // (6 − 5) × 20 + 120 − 105 = 35
    EXPECT_EQ(at(166, 60, true), QPoint(210, 35));
    element(1).Stem.assign("d");
    redraw(false);
    EXPECT_EQ(at(167, 30), QPoint(105, 16));
    ornament(820);
    redraw(false);
    // Code 820 draws nothing: the white count equals the 1003 × 192 checked wherever a draw leaves
    // the canvas blank.
    EXPECT_EQ(countColour(editCanvas.image(), kWhite), 1003 * 192);
}

TEST_F(Ornaments, NuancesAndSignsOnOtherElements) {
    // On kind 40 code 500 places glyph 121 by its step, and zoom doubles every term of the sum.
    element(1).Kind = 40;
    ornament(500, 4);
    redraw(false);
    EXPECT_EQ(at(121, 30), QPoint(105, 3));  // 60 − 4 − 52 = 4, lifted
    redraw(true);
    EXPECT_EQ(at(121, 60, true), QPoint(210, 8));  // 120 − 8 − 104
    ornament(1030, 4);
    redraw(true);  // half size elsewhere: 52
    EXPECT_EQ(at(162, 30, true), QPoint(210, 60));
    ornament(901);
    redraw(false);
    // Codes 901 and 912 draw their glyphs at the same place, top 7.
    EXPECT_EQ(at(212, 30), QPoint(105, 7));
    ornament(912);
    redraw(false);
    EXPECT_EQ(at(211, 30), QPoint(105, 7));
    // A note ornament on a bar line counts its ledger lines from the top line: step 25
    // puts it at position 5, two lines above the staff.
    element(1).Kind = 33;
    ornament(30, 25);
    redraw(false);
    EXPECT_FALSE(row(editCanvas, 50).isEmpty());
    EXPECT_FALSE(row(editCanvas, 40).isEmpty());
    EXPECT_TRUE(row(editCanvas, 30).isEmpty());
    EXPECT_TRUE(row(editCanvas, 110).isEmpty());
}

TEST_F(Ornaments, UnlistedCodes) {
    // Kind 26 with unlisted code 80: the edit draw posts one message and draws nothing at all.
    element(1).Kind = 26;
    ornament(80);
    redraw(false);
    EXPECT_EQ(messages(), std::vector<std::string>{"hata *"});
    EXPECT_EQ(countColour(editCanvas.image(), kWhite), 1003 * 192);
    redraw(true);  // zoom: no message, no glyph, but the ledger lines of p = 26
    // The count staying at 1 proves the zoom draw adds no message.
    EXPECT_EQ(messages().size(), 1u);
    for (int y : {220, 240, 260, 280})
        EXPECT_EQ(row(form.ZumPenceresi, y), QRect(QPoint(202, y), QPoint(242, y)));
    EXPECT_TRUE(row(form.ZumPenceresi, 300).isEmpty());
    // Code 300 is listed with glyph 0: no message and nothing drawn.
    ornament(300);
    redraw(false);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(countColour(editCanvas.image(), kWhite), 1003 * 192);
    // Ledger lines below the staff, every rule.
    element(1).Kind = 29;
    // Code 30 with step 0 on kind 29 fills ledger rows 110 to 150 below the staff.
    ornament(30);
    redraw(false);
    for (int y : {110, 120, 130, 140, 150}) EXPECT_FALSE(row(editCanvas, y).isEmpty()) << y;
    // Kind 1 puts its ledger lines above the staff, rows 20 to 50.
    element(1).Kind = 1;
    ornament(30);
    redraw(false);
    for (int y : {20, 30, 40, 50}) EXPECT_FALSE(row(editCanvas, y).isEmpty()) << y;
}

struct Expressions : Ornaments {
    // Slots count from 1; the font name keeps its outer spaces so the tests can check that
    // printing trims them while the stored name keeps them.
    void expression(int slot, int x, int y, const char* text, int placement, bool opaque) {
        ExpressionRecord& r = line.Expressions[static_cast<std::size_t>(slot - 1)];
        r.X = static_cast<std::int16_t>(x);
        r.Y = static_cast<std::int16_t>(y);
        r.Text.assign(text);
        r.Font.FontName.assign(" DejaVu Sans ");
        r.Font.FontSize = 10;
        r.Font.FontBold = kTrue;
        r.Placement = static_cast<std::uint8_t>(placement);
        r.Opaque = opaque ? kTrue : kFalse;
    }
};

TEST_F(Expressions, EditCanvasTextsMetronomeAndLabels) {
    score.Header.Fonts[2].FontName.assign("DejaVu Serif");
    score.Header.Fonts[2].FontSize = 12;
    // Slot 1 prints at (110, 29) from X 100 and Y 20; slot 3 at X −30, Y 150 prints "son" at (−18,
    // 159), with its leading spaces dropped.
    expression(1, 100, 20, "Allegro", 1, true);
    expression(3, -30, 150, "  son", 2, false);
    ifade_koy2(ctx);
    // ifade_koy2 also draws glyph 162 at Beden 15, its top-left at (100, 17).
    EXPECT_EQ(at(162, 15), QPoint(100, 17));
    ASSERT_EQ(editLog.size(), 2u);
    EXPECT_EQ(editLog[0].text, "Allegro");
    EXPECT_FLOAT_EQ(editLog[0].x, 110);
    EXPECT_FLOAT_EQ(editLog[0].y, 29);
    EXPECT_TRUE(editLog[0].opaque);
    EXPECT_EQ(editLog[0].font.name, "DejaVu Sans");
    EXPECT_EQ(editLog[0].font.size, 10);
    EXPECT_TRUE(editLog[0].font.bold);
    EXPECT_EQ(editLog[1].text, "son");
    EXPECT_FLOAT_EQ(editLog[1].x, -18);
    EXPECT_FLOAT_EQ(editLog[1].y, 159);
    EXPECT_FALSE(editLog[1].opaque);
    const float end1 = 110 + measureTextWidth(editLog[0].font, "Allegro");
    // Slot 1's label sits 6 left of the midpoint between X and the printed text's end, 15 above
    // the bottom row 192.
    EXPECT_NEAR(labels[0].left, (100 + end1) / 2 - 6, 1.0);
    EXPECT_EQ(labels[0].top, 192 - 15);
    EXPECT_EQ(labels[0].text, "A");
    // Slot 2 holds nothing, yet its label still gets left 1 and top 162.
    EXPECT_EQ(labels[1], (ExpressionHandleLabel{1, 192 - 60 + 30, ""}));
    EXPECT_EQ(labels[2].text, " ");
    // Beden, the canvas font (header font 2) and transparency stay set after the call.
    EXPECT_EQ(state.Beden, 15);
    EXPECT_EQ(editCanvas.font().name, "DejaVu Serif");
    EXPECT_TRUE(editCanvas.fontTransparent());
    // The slot's stored name is left as it was.
    EXPECT_EQ(line.Expressions[0].Font.FontName.str().substr(0, 13), " DejaVu Sans ");
}

TEST_F(Expressions, EmptySlotIsSkippedEvenWithText) {
    // On the edit canvas a slot with Placement 0 prints nothing though it holds text, and every
    // label keeps left 1.
    expression(2, 0, 20, "gizli", 0, false);
    ifade_koy2(ctx);
    EXPECT_TRUE(editLog.empty());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(labels[static_cast<std::size_t>(k)].left, 1);
}

TEST_F(Expressions, ZoomCanvasDoublesWithoutLabels) {
    expression(1, 100, 20, "Allegro", 1, false);
    expression(2, 50, 10, "x", 3, false);
    expression(3, 40, 60, "yavaş", 0, false);
    state.Beden = 60;
    // With factor 2, font size 10 becomes 20 and Beden 60 is halved to 30; slot 3 at (40, 60)
    // prints at (80, 120), while slot 1 lands at (220, 59).
    ifade_koy4(ctx, 2.0f);
    EXPECT_EQ(at(162, 30, true), QPoint(200, 31));  // raised by 9, Beden 30
    EXPECT_EQ(at(166, 30, true), QPoint(100, 11));
    ASSERT_EQ(zoomLog.size(), 3u);
    EXPECT_FLOAT_EQ(zoomLog[0].x, 220);
    EXPECT_FLOAT_EQ(zoomLog[0].y, 59);
    EXPECT_FLOAT_EQ(zoomLog[1].x, 124);
    EXPECT_FLOAT_EQ(zoomLog[1].y, 39);
    EXPECT_FLOAT_EQ(zoomLog[2].x, 80);
    EXPECT_FLOAT_EQ(zoomLog[2].y, 120);
    EXPECT_EQ(zoomLog[2].text, "yavaş");
    EXPECT_EQ(zoomLog[0].font.size, 20);
    EXPECT_EQ(state.Beden, 30);
    // The zoom draw sets no handle labels.
    EXPECT_EQ(labels[0], ExpressionHandleLabel{});
    EXPECT_EQ(form.ZumPenceresi.font().size, 20);  // the last expression's font stays
}

}  // namespace
}  // namespace zelmor::test
