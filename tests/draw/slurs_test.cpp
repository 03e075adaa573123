/*
 * Tests of slur and tie drawing. planCurve turns two end points, the two element indices and
 * kinds, a layer, a curvature and a style into a CurvePlan: a case letter, a list of elliptic arcs
 * (centre, radius, start and end angle, aspect), a handle point with the arc count it follows, a
 * colour and a pen width. elipsçiz draws such a curve on the canvas of the current scale and
 * stores nothing. storeCurveHandle and YayKoordinatYaz write the handle into the element records,
 * and only at edit scale. TekYayCiz redraws one curve from what the elements hold. artışmiktarı
 * returns a curvature step per pixel.
 */
#include "draw/slurs.h"

#include "draw_fixture.h"

namespace zelmor::test {
namespace {

// Elements 1 to 6 get kinds 11 to 16, x 100 to 600 in steps of 100, and stem "p". The tests below
// mostly flip element 1's stem to choose between a curve above and a curve below.
struct Slurs : DrawFixture {
    void SetUp() override {
        editScale();
        score.Header.TieWidthScreen = 1;
        score.Header.TieWidthPrint = 1;
        for (int i = 1; i <= 6; ++i) {
            element(i).Kind = static_cast<std::uint8_t>(10 + i);
            element(i).X = static_cast<std::int16_t>(100 * i);
            element(i).Stem.assign("p");
        }
    }
    // The defaults describe a curve from element 1 (kind 11) to element 2 (kind 12) on layer 1
    // with no style.
    CurvePlan plan(float x1, float x2, float y1, float y2, float c, int layer = 1, int first = 1,
                   int last = 2, int k1 = 11, int k2 = 12, const std::string& style = "") {
        return planCurve(ctx, line, x1, x2, first, last, y1, y2, k1, k2, layer, c, style);
    }
    // Draws the curve; the drawing stores nothing.

    void draw(float x1, float x2, float y1, float y2, float c, int layer = 1, std::int16_t first = 1,
              std::int16_t last = 2, std::uint8_t k1 = 11, std::uint8_t k2 = 12,
              const std::string& style = "") {
        // elipsçiz takes its arguments as lvalues and can write the end height back (see the
        // same-kind test), so the layer is copied into a local first.
        std::int16_t l = static_cast<std::int16_t>(layer);
        elipsçiz(ctx, x1, x2, first, last, y1, y2, k1, k2, l, c, style);
    }
    // The layout's store of the same curve's handle.
    void store(float x1, float x2, float y1, float y2, float c, int layer = 1, int first = 1, int last = 2,
               int k1 = 11, int k2 = 12) {
        storeCurveHandle(ctx, line, x1, x2, first, last, y1, y2, k1, k2, layer, c);
    }
};

// Centre, radius and angles must match as floats. The aspect is a computed ratio such as 59/70, so
// it only has to lie within 1e-6.
void expectArc(const ArcCall& a, float cx, float cy, float r, float s, float e, float k) {
    EXPECT_FLOAT_EQ(a.cx, cx);
    EXPECT_FLOAT_EQ(a.cy, cy);
    EXPECT_FLOAT_EQ(a.radius, r);
    EXPECT_FLOAT_EQ(a.start, s);
    EXPECT_FLOAT_EQ(a.end, e);
    EXPECT_NEAR(a.aspect, k, 1e-6);
}

// Width 40 gives centre x 120 and radius 20. An aspect of 1/3 makes the crest 20/3 ≈ 6.667 pixels
// high, so handleY is 80 − 6.667. When stored this rounds to 73.
TEST_F(Slurs, LevelCurveAboveIsOneHalfEllipse) {
    const CurvePlan p = plan(100, 140, 80, 80, 1.0f / 3);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.caseName, 'L');
    ASSERT_EQ(p.arcs.size(), 1u);
    expectArc(p.arcs[0], 120, 80, 20, 0.0001f, 3.1416f, 1.0f / 3);
    EXPECT_NEAR(p.handleY, 80 - 6.6667f, 1e-3);
    draw(100, 140, 80, 80, 1.0f / 3);
    // elipsçiz leaves the handle at 0. Only the store writes x 120 into element 1 and y 73 into
    // element 2.
    EXPECT_EQ(element(1).Slur[0].Handle, 0);
    store(100, 140, 80, 80, 1.0f / 3);
    EXPECT_EQ(element(1).Slur[0].Handle, 120);
    EXPECT_EQ(element(2).Slur[0].Handle, 73);
    EXPECT_EQ(rgb(editCanvas, 120, 73), kBlack);  // the crest
    EXPECT_EQ(rgb(editCanvas, 100, 80), kBlack);
    EXPECT_EQ(rgb(editCanvas, 140, 80), kBlack);
    // Seven pixels below the centre row stays white, because only the upper half is drawn.
    EXPECT_EQ(rgb(editCanvas, 120, 87), kWhite);
    EXPECT_EQ(editCanvas.lineWidth(), 1);
    // Below: the lower half ellipse.
    element(1).Stem.assign("d");
    const CurvePlan q = plan(100, 140, 80, 80, 1.0f / 3);
    expectArc(q.arcs[0], 120, 80, 20, 3.1416f, 6.28f, 1.0f / 3);
    EXPECT_NEAR(q.handleY, 86.6667f, 1e-3);
}

// Equal kinds (14 and 14) pull y2 from 95 up to y1, which is 80. The curve is then treated as
// level (case L).
TEST_F(Slurs, SameKindSnapsTheEndToTheStartsHeight) {
    float y2 = 95;
    const CurvePlan p = planCurve(ctx, line, 100, 140, 1, 2, 80, y2, 14, 14, 1, 0.3f, "");
    EXPECT_EQ(y2, 80);
    EXPECT_EQ(p.caseName, 'L');
    float x1 = 100, x2 = 140, y1 = 80, yEnd = 95, c = 0.3f;
    std::int16_t a = 1, b = 2, layer = 1;
    std::uint8_t k1 = 14, k2 = 14;
    elipsçiz(ctx, x1, x2, a, b, y1, yEnd, k1, k2, layer, c, "");
    EXPECT_EQ(yEnd, 80);  // written back to the caller
}

TEST_F(Slurs, EndHigherAboveAndBelow) {
    // Case A: f = 50 / 250 + 0.5 = 0.7, crest at 70 % towards the end.
    const CurvePlan a = plan(100, 200, 100, 50, 0.3f);
    ASSERT_TRUE(a.valid);
    EXPECT_EQ(a.caseName, 'A');
    ASSERT_EQ(a.arcs.size(), 2u);
    expectArc(a.arcs[0], 170, 50, 30, 0.0001f, 1.5708f, 0.3f);
    expectArc(a.arcs[1], 170, 100, 70, 1.5708f, 3.1416f, 59.0f / 70);
    EXPECT_FLOAT_EQ(a.handleX, 170);
    EXPECT_FLOAT_EQ(a.handleY, 41);
    EXPECT_EQ(a.handleAfter, 2u);
    // Case B: trough at 30 %.
    element(1).Stem.assign("d");
    // This is the mirror of case A. The trough lies at x 130, and the handle sits 9 below the
    // start at 100, at y 109.
    const CurvePlan b = plan(100, 200, 100, 50, 0.3f);
    EXPECT_EQ(b.caseName, 'B');
    expectArc(b.arcs[0], 130, 100, 30, 3.1416f, 4.7124f, 0.3f);
    expectArc(b.arcs[1], 130, 50, 70, 4.7124f, 6.220368f, 59.0f / 70);
    EXPECT_FLOAT_EQ(b.handleX, 130);
    EXPECT_FLOAT_EQ(b.handleY, 109);
}

TEST_F(Slurs, EndLowerAboveAndBelow) {
    // The start (50) is higher than the end (100). Above the notes the crest moves to x 130, 9
    // over y 50, so the handle is at 41. Case E below puts the trough at x 170, 9 under y 100, at
    // 109.
    const CurvePlan d = plan(100, 200, 50, 100, 0.3f);
    EXPECT_EQ(d.caseName, 'D');
    expectArc(d.arcs[0], 130, 50, 30, 1.5708f, 3.1416f, 0.3f);
    expectArc(d.arcs[1], 130, 100, 70, 0.001f, 1.5708f, 59.0f / 70);
    EXPECT_FLOAT_EQ(d.handleX, 130);
    EXPECT_FLOAT_EQ(d.handleY, 41);
    element(1).Stem.assign("d");
    const CurvePlan e = plan(100, 200, 50, 100, 0.3f);
    EXPECT_EQ(e.caseName, 'E');
    expectArc(e.arcs[0], 170, 100, 30, 4.7124f, 6.220368f, 0.3f);
    expectArc(e.arcs[1], 170, 50, 70, 3.1416f, 4.7124f, 59.0f / 70);
    EXPECT_FLOAT_EQ(e.handleX, 170);
    EXPECT_FLOAT_EQ(e.handleY, 109);
    // A steep second arc (aspect above 1) takes the vertical radius.
    element(1).Stem.assign("p");
    // A rise of 100 over a 40-pixel span makes the second arc taller than it is wide.
    const CurvePlan s = plan(100, 140, 120, 20, 0.3f);  // case A, 100 pixels up
    EXPECT_EQ(s.caseName, 'A');
    EXPECT_GT(s.arcs[1].aspect, 1);
    EXPECT_FLOAT_EQ(s.arcs[1].radius, s.arcs[1].aspect * (s.arcs[1].cx - 100));
}

TEST_F(Slurs, CrestAndTroughLimits) {
    // The handle is clamped to y 1, so the vertical radius becomes 10 − 1 = 9 and the aspect 9/20
    // = 0.45. Below the notes at y 170, a trough 18 deep would reach 188. It is clamped to 180,
    // which gives aspect 10/20 = 0.5.
    const CurvePlan p = plan(100, 140, 10, 10, 0.9f);  // crest 18 high would reach y −8
    expectArc(p.arcs[0], 120, 10, 20, 0.0001f, 3.1416f, 0.45f);
    EXPECT_FLOAT_EQ(p.handleY, 1);
    element(1).Stem.assign("d");
    const CurvePlan q = plan(100, 140, 170, 170, 0.9f);
    expectArc(q.arcs[0], 120, 170, 20, 3.1416f, 6.28f, 0.5f);
    EXPECT_FLOAT_EQ(q.handleY, 180);
    // The zoom canvas: top limit 2, trough limit 720 (beyond the canvas).
    zoomScale();
    // At zoom scale, 370 + 0.9 × 40 = 406 stays under the trough limit, so the aspect keeps its
    // full 0.9.
    const CurvePlan z = plan(200, 280, 370, 370, 0.9f);
    expectArc(z.arcs[0], 240, 370, 40, 3.1416f, 6.28f, 0.9f);
    element(1).Stem.assign("p");
    const CurvePlan t = plan(200, 280, 10, 10, 0.9f);
    EXPECT_FLOAT_EQ(t.handleY, 2);
}

TEST_F(Slurs, WidthSettingsThickenEveryArc) {
    // Each arc is drawn max(1, w) times, so a width of 0 draws the same as 1. A two-arc case draws
    // twice as many arcs.
    for (int w : {0, 1, 2, 3}) {
        score.Header.TieWidthScreen = w;
        EXPECT_EQ(plan(100, 140, 80, 80, 0.3f).arcs.size(), static_cast<std::size_t>(std::max(1, w))) << w;
        EXPECT_EQ(plan(100, 200, 100, 50, 0.3f).arcs.size(), static_cast<std::size_t>(2 * std::max(1, w)))
            << w;
    }
    const CurvePlan p = plan(100, 140, 80, 80, 0.3f);  // w = 3
    // With w = 3 the extra arcs are one pixel taller and one pixel shorter: 0.3 × 20 = 6, so the
    // aspects are 7/20 and 5/20. The handle follows the first arc.
    expectArc(p.arcs[1], 120, 80, 20, 0.0001f, 3.1416f, 7.0f / 20);
    expectArc(p.arcs[2], 120, 80, 20, 0.0001f, 3.1416f, 5.0f / 20);
    EXPECT_EQ(p.handleAfter, 1u);
    const CurvePlan a = plan(100, 200, 100, 50, 0.3f);
    // First arc with its two extras, the second arc, the handle, then its extras.
    expectArc(a.arcs[3], 170, 100, 70, 1.5708f, 3.1416f, 59.0f / 70);
    expectArc(a.arcs[4], 170, 100, 70, 1.5708f, 3.1416f, 60.0f / 70);
    expectArc(a.arcs[5], 170, 100, 70, 1.5708f, 3.1416f, 58.0f / 70);
    EXPECT_EQ(a.handleAfter, 4u);
    // Here the aspect is above 1, so the extra arcs change the radius by ± 1 instead of the
    // aspect.
    const CurvePlan s = plan(100, 140, 120, 20, 0.3f);  // k2 > 1: radii R2 − t and R2 + t
    const float R2 = s.arcs[3].radius, r2 = s.arcs[3].cx - 100;
    expectArc(s.arcs[4], s.arcs[3].cx, 120, R2 - 1, 1.5708f, 3.1416f, (R2 - 1) / r2);
    expectArc(s.arcs[5], s.arcs[3].cx, 120, R2 + 1, 1.5708f, 3.1416f, (R2 + 1) / r2);
    // Zoom: three-pixel pen and steps.
    zoomScale();
    score.Header.TieWidthPrint = 2;
    // At zoom scale the width setting is TieWidthPrint. The step is three pixels: 0.25 × 40 = 10
    // grows to 13.
    const CurvePlan z = plan(200, 280, 160, 160, 0.25f);
    EXPECT_EQ(z.lineWidth, 3);
    expectArc(z.arcs[1], 240, 160, 40, 0.0001f, 3.1416f, 13.0f / 40);
    // A very flat curve leaves out the inner extra arc, which would have no height.
    editScale();
    score.Header.TieWidthScreen = 3;
    // Here 0.04 × 20 = 0.8 pixels of height. The inner extra arc would have 0.8 − 1 < 0, so only
    // two of the three arcs remain.
    EXPECT_EQ(plan(100, 140, 80, 80, 0.04f).arcs.size(), 2u);
}

TEST_F(Slurs, ColoursByLayer) {
    // Colour comes from the layer only for the exact, case-sensitive style "renkli". Layers 5 to
    // 7, and any other spelling of the style, give black.
    EXPECT_EQ(plan(100, 140, 80, 80, 0.3f, 1, 1, 2, 11, 12, "renkli").colour, QColor(0, 255, 0));
    EXPECT_EQ(plan(100, 140, 80, 80, 0.3f, 2, 1, 2, 11, 12, "renkli").colour, QColor(0, 0, 255));
    EXPECT_EQ(plan(100, 140, 80, 80, 0.3f, 3, 1, 2, 11, 12, "renkli").colour, QColor(192, 192, 192));
    EXPECT_EQ(plan(100, 140, 80, 80, 0.3f, 4, 1, 2, 11, 12, "renkli").colour, QColor(0, 255, 255));
    for (int layer : {5, 6, 7})
        EXPECT_EQ(plan(100, 140, 80, 80, 0.3f, layer, 1, 2, 11, 12, "renkli").colour, QColor(Qt::black));
    EXPECT_EQ(plan(100, 140, 80, 80, 0.3f, 2, 1, 2, 11, 12, "Renkli").colour, QColor(Qt::black));
    draw(100, 140, 80, 80, 1.0f / 3, 2, 1, 2, 11, 12, "renkli");
    // The crest pixel of a drawn layer-2 "renkli" curve is blue.
    EXPECT_EQ(rgb(editCanvas, 120, 73), 0x0000ffu);
}

TEST_F(Slurs, DirectionFromTheNoteEndOrTheTemplate) {
    element(1).Stem.assign("d");
    element(2).Stem.assign("p");
    // Direction comes from the first element's stem when that element is a note. Kind 40 is not a
    // note, so the last element's "p" stem is used. When both ends are non-notes (kinds 40 and
    // 41), element 0's stem decides.
    EXPECT_FALSE(plan(100, 140, 80, 80, 0.3f, 1, 1, 2, 11, 12).above);  // first a note
    EXPECT_TRUE(plan(100, 140, 80, 80, 0.3f, 1, 1, 2, 40, 12).above);   // only the last
    EXPECT_FALSE(plan(100, 140, 80, 80, 0.3f, 1, 1, 2, 30, 40).above);  // kind 30 counts as a note
    element(0).Stem.assign("p");
    EXPECT_TRUE(plan(100, 140, 80, 80, 0.3f, 1, 1, 2, 40, 41).above);  // two rests: element 0
    element(0).Stem.assign("d");
    EXPECT_FALSE(plan(100, 140, 80, 80, 0.3f, 1, 1, 2, 40, 41).above);
}

TEST_F(Slurs, HandlesAreStoredAtEditScaleOnly) {
    zoomScale();
    // At zoom scale neither drawing nor storing writes a handle. Only the pen width changes, to 3.
    draw(200, 280, 160, 160, 0.3f, 3, 1, 2);
    EXPECT_EQ(element(1).Slur[2].Handle, 0);
    EXPECT_EQ(element(2).Slur[2].Handle, 0);
    EXPECT_EQ(form.ZumPenceresi.lineWidth(), 3);
    store(100, 200, 100, 50, 0.3f, 3);
    EXPECT_EQ(element(2).Slur[2].Handle, 0);  // nothing at zoom scale
    editScale();
    store(100, 140, 80, 80, 0.3f, 3, 1, 2);
    EXPECT_EQ(element(1).Slur[2].Handle, 120);
    // 80 − 0.3 × 20 = 74.
    EXPECT_EQ(element(2).Slur[2].Handle, 74);
    // Layer 5: x in the first element, y two further on, whatever the last index says.
    store(100, 140, 80, 80, 0.3f, 5, 3, 3);
    EXPECT_EQ(element(3).Triplet.Handle, 120);
    EXPECT_EQ(element(5).Triplet.Handle, 74);
    // Half slurs: y in both (the same) elements.
    store(-100, 100, 80, 80, 0.3f, 6, 4, 4, 14, 14);
    // Span −100..100 gives radius 100 and height 0.3 × 100 = 30, so y = 80 − 30 = 50.
    EXPECT_EQ(element(4).SlurContinuation.Handle, 50);
}

TEST_F(Slurs, CoordinateStoreStaysInsideTheLine) {
    // Each call has some index out of range, or the y element first + 2 out of range (60 → 62). No
    // field is written at all, not even the in-range x.
    YayKoordinatYaz(ctx, line, 5, 6, 61, 62, 1);
    YayKoordinatYaz(ctx, line, 5, 6, -1, 3, 2);
    YayKoordinatYaz(ctx, line, 5, 6, 60, 60, 5);
    YayKoordinatYaz(ctx, line, 5, 6, 62, 62, 6);
    for (const ElementRecord& e : line.Elements) {
        for (const SlurLayer& s : e.Slur) EXPECT_EQ(s.Handle, 0);
        EXPECT_EQ(e.Triplet.Handle, 0);
        EXPECT_EQ(e.SlurContinuation.Handle, 0);
    }
    // Indices 59 and 61 are in range.
    YayKoordinatYaz(ctx, line, 5, 6, 59, 59, 5);
    EXPECT_EQ(element(59).Triplet.Handle, 5);
    EXPECT_EQ(element(61).Triplet.Handle, 6);
    // Layer 4 goes to Slur[3]. The slot is the layer minus one.
    YayKoordinatYaz(ctx, line, 5, 6, 0, 61, 4);
    EXPECT_EQ(element(0).Slur[3].Handle, 5);
    EXPECT_EQ(element(61).Slur[3].Handle, 6);
    YayKoordinatYaz(ctx, line, 7, 8, 0, 61, 9);  // no such layer
    // With hatve 20 the state is at zoom spacing, not edit spacing, so the store is skipped and
    // the earlier 5 remains.
    state.hatve = 20;
    YayKoordinatYaz(ctx, line, 7, 8, 0, 61, 4);
    EXPECT_EQ(element(0).Slur[3].Handle, 5);
}

TEST_F(Slurs, CurvesWithoutSizeAreNeitherDrawnNorStored) {
    struct Case {
        float x1, x2, y1, y2, c;
    };
    // The cases are: zero width; a 170-pixel height change over 40 pixels; and zero, negative or
    // NaN curvature. The −1 handles show that nothing was stored, and the canvas must stay
    // entirely white (1003 × 192 pixels).
    for (const Case& k :
         {Case{100, 100, 80, 80, 0.3f}, Case{100, 100, 80, 60, 0.3f}, Case{100, 100, 60, 80, 0.3f},
          Case{100, 140, 180, 10, 0.3f}, Case{100, 140, 10, 180, 0.3f}, Case{100, 140, 80, 80, 0.0f},
          Case{100, 140, 80, 80, -0.5f}, Case{100, 140, 80, 80, std::nanf("")}}) {
        for (const char* stem : {"p", "d"}) {
            element(1).Stem.assign(stem);
            element(1).Slur[0].Handle = -1;
            element(2).Slur[0].Handle = -1;
            editCanvas.clear();
            draw(k.x1, k.x2, k.y1, k.y2, k.c);
            store(k.x1, k.x2, k.y1, k.y2, k.c);
            EXPECT_FALSE(plan(k.x1, k.x2, k.y1, k.y2, k.c).valid) << k.x1 << " " << k.y2 << " " << k.c;
            EXPECT_EQ(countColour(editCanvas.image(), kWhite), 1003 * 192);
            EXPECT_EQ(element(1).Slur[0].Handle, -1);
            EXPECT_EQ(element(2).Slur[0].Handle, -1);
        }
    }
    draw(100, 140, 80, 80, 0.3f, 1, 70, 2);  // no such element
    EXPECT_EQ(countColour(editCanvas.image(), kWhite), 1003 * 192);
}

TEST_F(Slurs, OneCurveRedrawnFromTheElements) {
    // Width 1000 is used to mirror curves that run past the line's end.
    editCanvas.resize(1000, 192);
    element(1).X = 88;
    element(1).XShift = 12;
    element(1).SlurContinuation.Curvature = 0.3f;
    element(1).Kind = 12;
    // From the previous line: the right half of a level curve from −100 to 100.
    TekYayCiz(ctx, line, 1, 1, 6);
    EXPECT_EQ(element(1).SlurContinuation.Handle, 60 - 30);
    EXPECT_EQ(rgb(editCanvas, 0, 30), kBlack);
    EXPECT_EQ(rgb(editCanvas, 100, 60), kBlack);
    // To the next line from x 900: runs to 1,100, centred on 1,000.
    editCanvas.clear();
    element(1).XShift = 0;
    element(1).X = 888;
    // 888 + 12 = 900, and 2 × 1000 − 900 = 1100. Only the left half lies on the canvas, with its
    // crest at x 999.
    TekYayCiz(ctx, line, 1, 1, 7);
    EXPECT_EQ(rgb(editCanvas, 900, 60), kBlack);
    EXPECT_EQ(rgb(editCanvas, 999, 30), kBlack);
    // Layers 1 to 4 take the curvature of the last element and its x without notax.
    element(2).Slur[1].Curvature = 0.5f;
    element(1).X = 100;
    element(2).X = 160;
    element(2).Kind = 12;
    element(1).Stem.assign("d");
    editCanvas.clear();
    // 136 = (112 + 160) / 2, and the depth is 0.5 × 24 = 12, so y = 80 + 12 = 92.
    TekYayCiz(ctx, line, 1, 2, 2);  // 112 .. 160 at y 80, below: trough 12 deep
    EXPECT_EQ(element(1).Slur[1].Handle, 136);
    EXPECT_EQ(element(2).Slur[1].Handle, 92);
    TekYayCiz(ctx, line, 1, 70, 2);  // no such element: nothing
}

TEST_F(Slurs, CurvatureStepPerPixel) {
    // The step is 1 / (x2 − xm), with xm = x1 + f' × (x2 − x1). Here x1 = 100 + 12 = 112 and x2 =
    // 212, so xm = 162 and the step is 1/50.
    element(1).X = 100;
    element(2).X = 212;
    element(2).Kind = 11;  // same height: f' = 0.5, xm = 162, step 1 / 50
    EXPECT_FLOAT_EQ(artışmiktarı(ctx, line, 1, 2), 1.0f / 50);
    element(2).X = 112;
    // x2 = 112 equals x1, so the step would divide by zero. 0 is returned instead.
    EXPECT_EQ(artışmiktarı(ctx, line, 1, 2), 0.0f);  // both x equal: no step, no infinity
    EXPECT_EQ(artışmiktarı(ctx, line, 1, 77), 0.0f);
    // Half slur to the next line: x2 = 2W − x1.
    editCanvas.resize(1000, 192);
    element(3).X = 888;
    element(3).SlurContinuation.Marker = 2;
    // 888 + 12 = 900, and x2 = 2000 − 900 = 1100, so xm = 1000 and the step is 1/100. With marker
    // 1, xm = −100 + 0.5 × 188 = −6, and 88 − (−6) = 94.
    EXPECT_FLOAT_EQ(artışmiktarı(ctx, line, 3, 3), 1.0f / 100);
    element(3).SlurContinuation.Marker = 1;  // from the previous line: x1 = −(88 + 12), x2 = 88
    element(3).X = 88;
    EXPECT_FLOAT_EQ(artışmiktarı(ctx, line, 3, 3), 1.0f / 94);
    // Ends exactly 150 pixels apart in height: f' = 1, the crest on the end, no step.
    element(1).X = 100;
    element(2).X = 300;
    element(1).Kind = 1;
    element(1).Stem.assign("p");
    element(2).Kind = 29;
    element(2).Stem.assign("d");
    // xm equals x2, so the step is 0 rather than infinite.
    EXPECT_FLOAT_EQ(artışmiktarı(ctx, line, 1, 2), 0.0f);
}

}  // namespace
}  // namespace zelmor::test
