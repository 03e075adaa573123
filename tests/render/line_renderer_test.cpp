#include "render/line_renderer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "draw/slurs.h"
#include "model/new_piece.h"
#include "render/draw_primitives.h"
#include "tests/render/append_element.h"
#include "tests/support/sample_line.h"

using namespace zelmor;

namespace {

// Forwards to the real primitives and remembers the calls whose arguments matter.
class RecordingPrimitives : public LinePrimitives {
  public:
    explicit RecordingPrimitives(DrawingContext& ctx) : ctx_(ctx), real_(ctx) {}

    struct Glyph {
        int code, renk;
        float x, y;
        int hatve;
    };
    struct Arc {
        float x1, x2;
        int first, last;
        float y1, y2;
        int layer;
        bool coloured;
        int firstKind, lastKind;
        float curvature;
    };
    std::vector<Glyph> glyphs;
    std::vector<Arc> arcs;
    std::vector<std::string> calls;

    void temizle() override { calls.push_back("temizle"), real_.temizle(); }
    void glyph(int code, int renk) override {
        const Canvas& c = ctx_.lineCanvas();
        glyphs.push_back({code, renk, c.CurrentX, c.CurrentY, ctx_.state.hatve});
        real_.glyph(code, renk);
    }
    void renkMarkala(int fark, int yer) override { real_.renkMarkala(fark, yer); }
    void donanim() override { calls.push_back("donanim"); }
    void usul() override { calls.push_back("usul"); }
    void signatureWidth(ElementRecord& e) override {
        calls.push_back("width " + std::to_string(e.Kind));
        e.Width = 30;
    }
    void takitak() override { calls.push_back("takitak " + std::to_string(ctx_.state.CurrentElementIndex)); }
    void ifadeKoy(float factor) override { calls.push_back(factor == 1.0f ? "ifade_koy2" : "ifade_koy4"); }
    void beam(int x1, int y1, int x2, int y2, int t, int lift) override {
        real_.beam(x1, y1, x2, y2, t, lift);
    }
    void elipsciz(float x1, float x2, int first, int last, float y1, float y2, int firstKind, int lastKind,
                  int layer, float curvature, bool coloured) override {
        arcs.push_back({x1, x2, first, last, y1, y2, layer, coloured, firstKind, lastKind, curvature});
        real_.elipsciz(x1, x2, first, last, y1, y2, firstKind, lastKind, layer, curvature, coloured);
    }

  private:
    DrawingContext& ctx_;
    DrawPrimitives real_;
};

// Where two pictures first differ within their `width` leftmost columns, as "(x, y)"; ""
// when they agree there.
std::string firstDifference(const QImage& a, const QImage& b, int width) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < width; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

QImage whiteAtlas() {
    QImage atlas(kSymbolAtlasWidth, kSymbolAtlasHeight, QImage::Format_RGB32);
    atlas.fill(Qt::white);
    return atlas;
}

class LineRendererTest : public ::testing::Test {
  protected:
    LineRendererTest() {
        eseratamaları(score, "/nonexistent-program-folder");
        satıratamaları(score.CurrentLine);
        score.Header.LyricPlacement = 0;
    }

    ElementRecord& add(int kind, int noteValue = 4, char stem = 'd', int width = 12) {
        return test::appendElement(score.CurrentLine, kind, noteValue, stem, width);
    }
    ElementRecord& el(int i) { return score.CurrentLine.Elements[i]; }
    // The edited line as the window draws it: laid out for its own spacing, drawn, and
    // its one-drawing highlight cleared.
    void drawEdit(CurveSelection seçilen = {}) {
        LineRecord& line = score.CurrentLine;
        renderer.layOut(line, line.MaxSpacing);
        renderer.elemyaz2(line, seçilen);
        clearDrawnHighlight(line);
    }
    void drawZoom(CurveSelection seçilen = {}) { renderer.elemyaz4(score.CurrentLine, seçilen); }

    QRgb edit(int x, int y) const { return picture1.pixel(x, y); }
    QRgb zoom(int x, int y) const { return form.ZumPenceresi.pixel(x, y); }
    static bool dark(QRgb p) { return qGray(p) < 100; }
    static bool red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
    static bool white(QRgb p) { return p == qRgb(255, 255, 255); }

    DrawingState state;
    Score score;
    Canvas picture1{kEditCanvasWidth, kEditCanvasHeight};
    DrawingForm form;
    Canvas metronome{60, 30};
    Canvas scratch;
    QImage atlas = whiteAtlas();
    GlyphTable glyphTable;
    SilentDrawingHost host;
    DrawingContext ctx{state, score, picture1, form, metronome, scratch, atlas, glyphTable, host};
    RecordingPrimitives prim{ctx};
    LineRenderer renderer{ctx, prim};
};

}  // namespace

// ---- Edit scale ----------------------------------------------------------------------

TEST_F(LineRendererTest, LaysTheLineOutAndSetsTheEditState) {
    add(12), add(12);
    drawEdit();
    EXPECT_EQ(el(1).X, 60);  // StartX 40, spacing capped at 40
    EXPECT_EQ(el(2).X, 112);
    EXPECT_EQ(state.hatve, 10);
    EXPECT_EQ(state.StaffOriginY, 60);
    EXPECT_EQ(state.KeySigStep, 13);
    EXPECT_EQ(state.CanvasWidth, 1003);
    EXPECT_EQ(state.ElementDrawX, 112);
    EXPECT_EQ(state.ElementDrawY, 70);
    EXPECT_EQ(score.CurrentLine.DotGap, 5);
}

// A line of the piece changes only when it is stored: drawing the edited line lays out
// the edited line alone, whatever rows of the table hold.
TEST_F(LineRendererTest, DrawingTheEditedLineWritesNoLineOfThePiece) {
    score.LineTable.assign(kLineCapacity + 1, LineRecord{});
    add(12), add(12);
    for (int n = 1; n <= kLineCapacity; ++n) score.line(n) = score.CurrentLine;
    const LineRows before = score.LineTable;
    drawEdit();
    EXPECT_EQ(el(2).X, 112);
    EXPECT_TRUE(score.LineTable == before);
}

TEST_F(LineRendererTest, NoteGlyphsByValueAndStem) {
    const std::vector<std::pair<int, int>> cases = {{1, 228},  {2, 160},  {4, 162}, {8, 164},
                                                    {16, 166}, {32, 168}, {64, 170}};
    for (auto [value, code] : cases) add(12, value, 'd');
    for (auto [value, code] : cases) add(12, value, 'p');
    drawEdit();
    std::vector<int> codes;
    for (const auto& g : prim.glyphs)
        if (g.code >= 160 || g.code == 228) codes.push_back(g.code);
    std::vector<int> expect;
    for (auto [value, code] : cases) expect.push_back(code);
    for (auto [value, code] : cases) expect.push_back(code == 228 ? 228 : code + 1);
    EXPECT_EQ(codes, expect);
    // Pen y = note y - 52: position 12 lies at y 70.
    EXPECT_FLOAT_EQ(prim.glyphs[0].y, 18);
}

TEST_F(LineRendererTest, LedgerLinesAboveAndBelowTheStaff) {
    add(29), add(1), add(20);
    el(3).NoteSize = 15;  // small: overhang 2, head 6
    drawEdit();
    const int x = el(1).X;
    for (int y : {110, 120, 130, 140, 150}) {
        EXPECT_TRUE(dark(edit(x - 3, y))) << y;
        EXPECT_TRUE(dark(edit(x + 15, y))) << y;  // from x - 3 to x + 12 + 3, ends included
        EXPECT_TRUE(white(edit(x - 4, y))) << y;
        EXPECT_TRUE(white(edit(x + 16, y))) << y;
    }
    EXPECT_TRUE(white(edit(x + 5, 105)));
    EXPECT_TRUE(white(edit(x + 5, 160)));
    const int x2 = el(2).X;
    for (int y : {50, 40, 30, 20}) EXPECT_TRUE(dark(edit(x2 + 5, y))) << y;
    EXPECT_TRUE(white(edit(x2 + 5, 10)));
    const int x3 = el(3).X;
    EXPECT_TRUE(dark(edit(x3 - 2, 110)));
    EXPECT_TRUE(dark(edit(x3 + 8, 110)));
    EXPECT_TRUE(white(edit(x3 + 9, 110)));
    EXPECT_TRUE(white(edit(x3 + 3, 120)));
}

TEST_F(LineRendererTest, AccidentalsWithNaturalPrefixAndParentheses) {
    ElementRecord& n = add(12);
    n.AccidentalKoma = -7;  // the same sign as -8
    n.NaturalBefore = kTrue;
    n.AccidentalShift = 3;
    add(12).AccidentalKoma = 1;
    add(12).AccidentalKoma = 9;  // no sign
    add(12).AccidentalKoma = 15;
    ElementRecord& p = add(12);
    p.AccidentalKoma = 2;
    p.AccidentalInParens = kTrue;
    drawEdit();
    auto signsOf = [&](int i) {
        std::vector<std::pair<int, std::pair<float, float>>> v;
        for (const auto& g : prim.glyphs)
            if (g.code < 130 && g.code != 65 && g.x > el(i).X - 40 && g.x < el(i).X)
                v.push_back({g.code, {g.x, g.y}});
        return v;
    };
    const int x1 = el(1).X;
    auto s1 = signsOf(1);
    ASSERT_EQ(s1.size(), 2u);
    EXPECT_EQ(s1[0].first, 122);  // natural in front
    EXPECT_FLOAT_EQ(s1[0].second.first, x1 + 3 - 24);
    EXPECT_FLOAT_EQ(s1[0].second.second, 70 - 27);
    EXPECT_EQ(s1[1].first, 114);
    EXPECT_FLOAT_EQ(s1[1].second.first, x1 - 10 + 3 - 1 - 2);
    auto s2 = signsOf(2);
    ASSERT_EQ(s2.size(), 1u);
    EXPECT_EQ(s2[0].first, 97);
    EXPECT_FLOAT_EQ(s2[0].second.second, 70 - 27 + 1);
    EXPECT_TRUE(signsOf(3).empty());
    ASSERT_EQ(signsOf(4).size(), 1u);
    EXPECT_EQ(signsOf(4)[0].first, 122);
}

TEST_F(LineRendererTest, AugmentationDotsByStaffPosition) {
    for (int kind : {16, 10, 11}) {
        ElementRecord& e = add(kind);
        e.Dot = 1;
        e.NoteSize = 15;
    }
    add(13).Dot = 1;
    el(4).DotX = 2;
    el(4).DotY = -1;
    drawEdit();
    // Small notes: head 6, dot gap 3, radius 1.
    EXPECT_TRUE(dark(edit(el(1).X + 9, 90 - 5)));
    EXPECT_TRUE(dark(edit(el(2).X + 9, 60 + 5)));
    EXPECT_TRUE(dark(edit(el(3).X + 9, 65)));
    // A normal note in a space: head 12, gap 5, DotX 2, DotY -1, radius 2.
    const int x = el(4).X + 12 + 5 + 2, y = 75 - 1;
    EXPECT_TRUE(dark(edit(x, y)));
    EXPECT_TRUE(dark(edit(x + 2, y)));
    EXPECT_TRUE(white(edit(x + 4, y)));
    EXPECT_EQ(score.CurrentLine.DotGap, 5);
}

TEST_F(LineRendererTest, StaccatoDotsBetweenLedgerLines) {
    add(26, 4, 'p').Pizzicato = 1;
    add(25, 4, 'p').Pizzicato = 1;
    add(4, 4, 'd').Pizzicato = 1;
    drawEdit();
    EXPECT_TRUE(dark(edit(el(1).X + 6, 125)));
    EXPECT_TRUE(dark(edit(el(2).X + 6, 125)));
    EXPECT_TRUE(dark(edit(el(3).X + 6, 30 + 15)));
}

TEST_F(LineRendererTest, BarLinesOfEveryKind) {
    struct Case {
        int kind;
        std::vector<int> darkDx, whiteDx;
    };
    const std::vector<Case> cases = {
        {37, {2}, {1, 3}},
        {43, {2, 3}, {1, 4}},
        {44, {2, 4}, {1, 5}},
        {45, {2, 5}, {1, 6}},
        {38, {0, 3}, {1, 2, 4}},
        {46, {0, 1, 4, 5}, {2, 3, 6}},
        {47, {0, 2, 6, 8}, {3, 5, 9}},
        {48, {0, 3, 7, 10}, {4, 6, 11}},
        {33, {0, 3, 7}, {4, 6, 8}},
        {34, {6, 10, 13}, {5, 7, 9, 14}},
        {41, {6, 10, 14, 18}, {7, 9, 15, 17, 19}},
    };
    for (const auto& c : cases) add(c.kind, 0, 'd', 30);
    drawEdit();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int x = el(static_cast<int>(i) + 1).X;
        for (int dx : cases[i].darkDx) EXPECT_TRUE(dark(edit(x + dx, 95))) << cases[i].kind << " +" << dx;
        for (int dx : cases[i].whiteDx) EXPECT_TRUE(white(edit(x + dx, 95))) << cases[i].kind << " +" << dx;
    }
    // Repeat dots in the second and third spaces.
    const int x33 = el(9).X, x41 = el(11).X;
    EXPECT_TRUE(dark(edit(x33 + 13, 75)));
    EXPECT_TRUE(dark(edit(x33 + 13, 85)));
    EXPECT_TRUE(dark(edit(x41, 75)));
    EXPECT_TRUE(dark(edit(x41 + 25, 85)));
}

TEST_F(LineRendererTest, DashedBarsAndSpacers) {
    add(50, 0, 'd', 10);
    add(35, 0, 'd', 8);
    add(12);
    add(36, 0, 'd', 10);
    drawEdit();
    const int x = el(1).X;
    for (int j = 0; j <= 3; ++j) {
        EXPECT_TRUE(dark(edit(x + 3, 60 + 10 * j + 2))) << j;
        EXPECT_TRUE(white(edit(x + 3, 60 + 10 * j + 7))) << j;
    }
    EXPECT_EQ(edit(el(2).X + 4, 7), qRgb(255, 0, 255));
    EXPECT_EQ(edit(el(4).X, 7), qRgb(0, 255, 0));  // x - 5 + 5 .. x + 2 + 5
    EXPECT_EQ(edit(el(4).X + 7, 7), qRgb(0, 255, 0));
    EXPECT_TRUE(white(edit(el(4).X - 1, 7)));
    EXPECT_TRUE(white(edit(el(4).X + 8, 7)));
}

TEST_F(LineRendererTest, SpacerOfOddWidthKeepsItsHalfPixel) {
    add(12);
    add(36, 0, 'd', 7);
    add(12);
    drawEdit();
    // (x - 5 + 3.5, 3)-(x + 2 + 3.5, 11), both corners rounded half to even.
    const int x = el(2).X;
    const int left = static_cast<int>(std::nearbyint(x - 1.5)),
              right = static_cast<int>(std::nearbyint(x + 5.5));
    EXPECT_EQ(edit(left, 7), qRgb(0, 255, 0));
    EXPECT_EQ(edit(right, 7), qRgb(0, 255, 0));
    EXPECT_TRUE(white(edit(left - 1, 7)));
    EXPECT_TRUE(white(edit(right + 1, 7)));
}

TEST_F(LineRendererTest, ChangeMarksAreDrawnOnceThenConsumed) {
    add(12).Redraw = 1;
    ElementRecord& bar = add(45, 0, 'd', 10);
    bar.Redraw = 1;
    add(12);
    drawEdit();
    const int x = el(1).X, xb = el(2).X;
    EXPECT_TRUE(red(edit(x + 6, 30)));
    EXPECT_TRUE(red(edit(xb + 4, 30)));   // upper stroke one left of the bar's end
    EXPECT_TRUE(red(edit(xb + 5, 120)));  // lower stroke at the end
    EXPECT_FALSE(red(edit(el(3).X + 6, 30)));
    EXPECT_EQ(el(1).Redraw, 0);
    EXPECT_EQ(el(2).Redraw, 0);
    drawEdit();
    EXPECT_FALSE(red(edit(x + 6, 30)));
    EXPECT_FALSE(red(edit(xb + 4, 30)));
    EXPECT_FALSE(red(edit(xb + 5, 120)));
}

TEST_F(LineRendererTest, ColouredDotsOfAPieceSurviveEveryDrawing) {
    // Redraw 2..7 are coloured dots stored with the piece: the edit picture draws them
    // every time and keeps them; only the change mark 1 is consumed.
    const std::vector<std::pair<int, QRgb>> dots = {{2, qRgb(0, 255, 0)},     {3, qRgb(0, 0, 255)},
                                                    {4, qRgb(0, 255, 255)},   {5, qRgb(255, 255, 0)},
                                                    {6, qRgb(255, 255, 255)}, {7, qRgb(255, 0, 255)}};
    for (const auto& [value, colour] : dots) add(16).Redraw = static_cast<std::uint8_t>(value);
    add(16).Redraw = 1;
    for (int pass = 0; pass < 2; ++pass) {
        prim.glyphs.clear();
        drawEdit();
        std::vector<RecordingPrimitives::Glyph> notes;
        for (const auto& g : prim.glyphs)
            if (g.code != 65) notes.push_back(g);
        ASSERT_EQ(notes.size(), 7u);
        for (std::size_t k = 0; k < dots.size(); ++k) {
            const int i = static_cast<int>(k) + 1;
            EXPECT_EQ(el(i).Redraw, dots[k].first) << "pass " << pass;
            const auto& g = notes[k];
            ASSERT_EQ(g.renk, dots[k].first) << "pass " << pass;
            // The circle of radius 2 around (x + 5, y + 52): its top pixel.
            EXPECT_EQ(edit(static_cast<int>(g.x) + 5, static_cast<int>(g.y) + 50), dots[k].second)
                << "pass " << pass << " value " << dots[k].first;
        }
        EXPECT_EQ(el(7).Redraw, 0);
    }
    drawZoom();
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(el(i).Redraw, i + 1) << i;
}

TEST_F(LineRendererTest, RestsAndTheRepeatSign) {
    for (int v : {32, 16, 8, 4, 2, 1, 64}) add(31, v);
    add(32);
    drawEdit();
    std::vector<std::pair<int, float>> got;
    for (const auto& g : prim.glyphs)
        if (g.code != 65) got.push_back({g.code, g.y});
    // Font #1 is 30: pen y = 60 - 52.5 + 20 = 27.5.
    const std::vector<std::pair<int, float>> expect = {{78, 27.5f}, {77, 27.5f}, {76, 27.5f}, {75, 27.5f},
                                                       {74, 29.5f}, {74, 22.5f}, {87, 27.5f}};
    EXPECT_EQ(got, expect);
}

TEST_F(LineRendererTest, EmptyLineKeepsTheImageBeforeTheExpressions) {
    drawEdit();
    EXPECT_EQ(prim.calls.back(), "ifade_koy2");
    EXPECT_EQ(renderer.canvasImage(), picture1.image());
    EXPECT_TRUE(dark(edit(500, 60)));  // the staff
}

TEST_F(LineRendererTest, SignatureWidthsOrnamentsAndExpressions) {
    add(40, 0).SubCode = 3;
    add(42, 0).SubCode = 5;
    add(12).OrnamentCode = 7;
    drawEdit();
    // The widths are the layout's, before the drawing.
    const std::vector<std::string> expect = {"width 40", "width 42",  "temizle",   "donanim",
                                             "usul",     "takitak 3", "ifade_koy2"};
    EXPECT_EQ(prim.calls, expect);
    EXPECT_EQ(el(2).X, el(1).X + 30 + 40);
}

// The layout writes the positions, widths, handles, verses and dot gap of the line and
// nothing else; each curve's handle lies where the edit drawing draws that curve. The
// drawings at both scales leave the laid-out line as it is, byte for byte.
TEST_F(LineRendererTest, TheLayoutWritesItsOwnFieldsAndTheDrawingsNothing) {
    add(40, 0, 'd', 5).SubCode = 7;
    add(42, 0, 'd', 5).SubCode = 12;
    for (int i = 0; i < 6; ++i) add(10 + i, 8, i % 2 ? 'p' : 'd').SyllableLinked = 1;
    add(13, 4, 'p').NoteSize = 15;  // the dot gap is the last element's
    el(3).SlurContinuation = SlurLayer{1, 0.3f, 0};
    el(9).SlurContinuation = SlurLayer{2, 0.25f, 0};
    el(3).Slur[0].Marker = 1, el(6).Slur[0].Marker = 3, el(6).Slur[0].Curvature = 0.3f;
    el(4).Slur[2].Marker = 1, el(8).Slur[2].Marker = 3, el(8).Slur[2].Curvature = 0.5f;
    el(5).Triplet.Marker = 1, el(6).Triplet.Marker = 2, el(7).Triplet.Marker = 3, el(7).Triplet.Curve = 0.3f;
    score.Header.TripletOption = kTrue;
    el(4).Redraw = 1, el(5).Redraw = 3;  // marks are the owner's, not the layout's
    for (ElementRecord& e : score.CurrentLine.Elements) {
        e.X = 7;  // stale positions and handles
        e.Slur[0].Handle = e.Slur[2].Handle = e.Triplet.Handle = e.SlurContinuation.Handle = -3;
    }
    score.CurrentLine.Verses[0].assign("   Ah e ey le ey ah");
    score.CurrentLine.DotGap = 9;
    LineRecord& line = score.CurrentLine;
    const LineRecord built = line;

    renderer.layOut(line, 30);
    EXPECT_EQ(el(1).Width, 30);  // the recording primitives' widths
    EXPECT_EQ(el(2).Width, 30);
    EXPECT_EQ(el(3).X, 40 + 15 + 2 * (30 + 30));  // StartX, half the spacing, two signatures and gaps
    EXPECT_EQ(line.DotGap, 3);
    EXPECT_EQ(line.Verses[0].trimmed(), "Ah e ey le ey ah");
    EXPECT_EQ(line.Verses[0].raw().substr(0, 2), "Ah");
    EXPECT_EQ(el(4).Redraw, 1);
    LineRecord rest = line;  // the line with the layout's fields put back as they were
    for (std::size_t i = 0; i < rest.Elements.size(); ++i) {
        ElementRecord& e = rest.Elements[i];
        const ElementRecord& b = built.Elements[i];
        e.X = b.X, e.Width = b.Width;
        for (int k = 0; k < 4; ++k) e.Slur[k].Handle = b.Slur[k].Handle;
        e.Triplet.Handle = b.Triplet.Handle, e.SlurContinuation.Handle = b.SlurContinuation.Handle;
    }
    rest.Verses = built.Verses;
    rest.DotGap = built.DotGap;
    EXPECT_TRUE(rest == built);

    // Every curve the edit picture draws has its handle where its plan puts it.
    const LineRecord laidOut = line;
    prim.arcs.clear();
    renderer.elemyaz2(line);
    ASSERT_EQ(prim.arcs.size(), 5u);
    for (const auto& a : prim.arcs) {
        SCOPED_TRACE(a.layer);
        float y2 = a.y2;
        const CurvePlan plan = planCurve(ctx, line, a.x1, a.x2, a.first, a.last, a.y1, y2, a.firstKind,
                                         a.lastKind, a.layer, a.curvature, "");
        ASSERT_TRUE(plan.valid);
        const int hx = static_cast<int>(std::nearbyint(plan.handleX));
        const int hy = static_cast<int>(std::nearbyint(plan.handleY));
        const ElementRecord &first = el(a.first), &last = el(a.last);
        if (a.layer <= 4) {
            EXPECT_EQ(first.Slur[a.layer - 1].Handle, hx);
            EXPECT_EQ(last.Slur[a.layer - 1].Handle, hy);
        } else if (a.layer == kTripletLayer) {
            EXPECT_EQ(first.Triplet.Handle, hx);
            EXPECT_EQ(el(a.first + 2).Triplet.Handle, hy);
        } else {
            EXPECT_EQ(first.SlurContinuation.Handle, hy);
        }
    }
    renderer.elemyaz4(line);
    renderer.elemyaz2(line, CurveSelection::curve(1, 6));
    EXPECT_TRUE(line == laidOut);
}

TEST(DrawnHighlight, TheChangeMarksOfTheLinesElementsGoAndTheColouredDotsStay) {
    struct Case {
        int count;
        std::vector<int> cleared;  // elements whose mark 1 goes
    };
    const Case cases[] = {{0, {}}, {3, {1}}, {17, {1, 9, 17}}, {255, {1, 9, 17, 25, 33, 41, 49, 57}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        LineRecord line;
        line.Count = static_cast<std::uint8_t>(c.count);
        for (int i = 0; i < kElementSlots; ++i) line.Elements[i].Redraw = static_cast<std::uint8_t>(i % 8);
        clearDrawnHighlight(line);
        for (int i = 0; i < kElementSlots; ++i) {
            const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), i) != c.cleared.end();
            EXPECT_EQ(line.Elements[i].Redraw, cleared ? 0 : i % 8) << i;
        }
    }
}

// ---- Beams -------------------------------------------------------------------------------

TEST_F(LineRendererTest, TwoNoteBeamWithEqualTipsIsLevelAndFourPixelsThick) {
    for (int marker : {1, 3}) {
        ElementRecord& e = add(12, 8, 'd');
        e.BeamMarker = static_cast<std::uint8_t>(marker);
        e.StemAdjust = 30;
    }
    drawEdit();
    const int s1 = el(1).X + 11, s2 = el(2).X + 11;
    // Tips at 70 - 30 + 3 = 43; stems drawn from the heads.
    EXPECT_TRUE(dark(edit(s1, 50)));
    EXPECT_TRUE(dark(edit(s2, 50)));
    const int mid = (s1 + s2) / 2;
    for (int y = 43; y <= 46; ++y) EXPECT_TRUE(dark(edit(mid, y))) << y;
    EXPECT_TRUE(white(edit(mid, 42)));
    EXPECT_TRUE(white(edit(mid, 47)));
    EXPECT_EQ(ctx.guruppenceresi.height(), 0 + 4 + 15);
    EXPECT_EQ(ctx.guruppenceresi.width(), s2 - s1 + 15);
}

TEST_F(LineRendererTest, MiddleStemsMeetTheSlantedBeamAndSecondaryBeamsFollowTheCodes) {
    const int adjust[] = {30, 0, 40};
    for (int i = 0; i < 3; ++i) {
        ElementRecord& e = add(12, 16, 'd');
        e.BeamMarker = static_cast<std::uint8_t>(i == 0 ? 1 : i == 1 ? 2 : 3);
        e.StemAdjust = static_cast<std::int16_t>(adjust[i]);
        e.BeamJoinCode = static_cast<std::uint8_t>(i == 0 ? 3 : 1);  // full, then left half
    }
    drawEdit();
    const int s1 = el(1).X + 11, s2 = el(2).X + 11, s3 = el(3).X + 11;
    const int t1 = 43, t3 = 33;  // the beam rises to the right
    // The primary beam's top edge over x: on the straight line between the outer tips.
    auto beamTop = [&](int x) {
        return static_cast<int>(std::nearbyint(t1 - double(x - s1) * (t1 - t3) / (s3 - s1)));
    };
    EXPECT_TRUE(dark(edit(s2, beamTop(s2) + 1)));
    EXPECT_TRUE(dark(edit(s2, 68)));  // from the head up
    // Second beam 8 below the primary, full in the first gap, on the left half only in
    // the second.
    const int q1 = (s1 + s2) / 2;
    EXPECT_TRUE(dark(edit(q1, beamTop(q1) + 1)));
    EXPECT_TRUE(dark(edit(q1, beamTop(q1) + 9)));
    const int left = s2 + (s3 - s2) / 4, right = s3 - (s3 - s2) / 4;
    EXPECT_TRUE(dark(edit(left, beamTop(left) + 9)));
    EXPECT_TRUE(white(edit(right, beamTop(right) + 9)));
}

TEST_F(LineRendererTest, BeamRunsWithoutAFirstMarkerOrWithStemsAtOneXAreSafe) {
    // A run that starts inside: nothing is joined.
    add(12, 8).BeamMarker = 2;
    add(12, 8).BeamMarker = 3;
    el(1).StemAdjust = el(2).StemAdjust = 30;
    drawEdit();
    EXPECT_TRUE(white(edit(el(1).X + 11, 50)));
    EXPECT_TRUE(white(edit(el(2).X + 11, 50)));
    // Three stems at one x: the middle stem is level with the first, no division.
    LineRecord& l = score.CurrentLine;
    l.Count = 0;
    for (int i = 0; i < 3; ++i) {
        ElementRecord& e = add(12, 8, 'd');
        e.BeamMarker = static_cast<std::uint8_t>(i == 0 ? 1 : i == 1 ? 2 : 3);
        e.StemAdjust = static_cast<std::int16_t>(30 + 5 * i);
        e.OrnamentCode = 900;  // not moved by the layout
        e.X = 5;
    }
    drawEdit();
    EXPECT_TRUE(dark(edit(16, 50)));  // the stems, one over the other
}

// ---- Spans ----------------------------------------------------------------------------

TEST_F(LineRendererTest, TiesOverTheLineEndsAndTheDraggedOneLeftOut) {
    ElementRecord& a = add(12, 4, 'p');
    a.SlurContinuation.Marker = 1;
    a.SlurContinuation.Curvature = 0.3f;
    ElementRecord& b = add(12, 4, 'd');
    b.SlurContinuation.Marker = 2;
    b.SlurContinuation.Curvature = 0.3f;
    drawEdit();
    ASSERT_EQ(prim.arcs.size(), 2u);
    const float xa = el(1).X, xb = el(2).X + 12.0f;
    EXPECT_EQ(prim.arcs[0].layer, 6);
    EXPECT_FLOAT_EQ(prim.arcs[0].x1, -xa);
    EXPECT_FLOAT_EQ(prim.arcs[0].x2, xa);
    EXPECT_FLOAT_EQ(prim.arcs[0].y1, 60);  // stem down: above the head
    EXPECT_EQ(prim.arcs[1].layer, 7);
    EXPECT_FLOAT_EQ(prim.arcs[1].x1, xb);
    EXPECT_FLOAT_EQ(prim.arcs[1].x2, 2 * 1003 - xb);
    EXPECT_FLOAT_EQ(prim.arcs[1].y1, 80);
    // Something of each arc is on the canvas: the left half near x 0, the right one near
    // the canvas's right edge.
    bool left = false, right = false;
    for (int y = 0; y < 192; ++y) {
        if (y >= 60 && y <= 100 && y % 10 == 0) continue;  // staff lines
        left |= dark(edit(2, y));
        right |= dark(edit(1000, y));
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);

    prim.arcs.clear();
    drawEdit(CurveSelection::curve(kHalfSlurOnwardLayer, 2));
    ASSERT_EQ(prim.arcs.size(), 1u);
    EXPECT_EQ(prim.arcs[0].layer, 6);
    prim.arcs.clear();
    drawZoom(CurveSelection::curve(kHalfSlurOnwardLayer, 2));  // the zoom picture draws every arc
    ASSERT_EQ(prim.arcs.size(), 2u);
    EXPECT_FLOAT_EQ(prim.arcs[1].x2, 2 * 2006 - (2 * el(2).X + 24.0f));
    EXPECT_FLOAT_EQ(prim.arcs[1].y1, 140 + 20);
}

TEST_F(LineRendererTest, SlursOnFourLayersHonourTheSelection) {
    for (int i = 0; i < 3; ++i) add(12, 4, 'p');
    el(1).Slur[0].Marker = 1, el(3).Slur[0].Marker = 3, el(3).Slur[0].Curvature = 0.3f;
    el(1).Slur[1].Marker = 1, el(2).Slur[1].Marker = 3, el(2).Slur[1].Curvature = 0.3f;
    drawEdit(CurveSelection::element(3));
    ASSERT_EQ(prim.arcs.size(), 2u);
    EXPECT_EQ(prim.arcs[0].layer, 1);
    EXPECT_TRUE(prim.arcs[0].coloured);
    EXPECT_FALSE(prim.arcs[1].coloured);
    EXPECT_FLOAT_EQ(prim.arcs[0].x1, el(1).X + 12.0f);
    EXPECT_FLOAT_EQ(prim.arcs[0].x2, el(3).X);
    prim.arcs.clear();
    drawEdit(CurveSelection::curve(2, 2));  // the layer-2 slur ending at 2 is being dragged
    ASSERT_EQ(prim.arcs.size(), 1u);
    EXPECT_EQ(prim.arcs[0].layer, 1);
    EXPECT_FALSE(prim.arcs[0].coloured);
}

TEST_F(LineRendererTest, TripletsCurvedOrSquareAndOneThatRunsPastTheLine) {
    for (int i = 0; i < 4; ++i) add(12, 8, 'p');
    el(1).Triplet.Marker = 1, el(2).Triplet.Marker = 2, el(3).Triplet.Marker = 3;
    el(3).Triplet.Curve = 0.3f;
    el(4).Triplet.Marker = 1;  // its third note would be beyond Count
    score.Header.TripletOption = kTrue;
    drawEdit();
    ASSERT_EQ(prim.arcs.size(), 1u);
    EXPECT_EQ(prim.arcs[0].layer, 5);
    EXPECT_FLOAT_EQ(prim.arcs[0].x1, el(1).X + 12.0f - 4);
    EXPECT_FLOAT_EQ(prim.arcs[0].x2, el(3).X + 4.0f);
    prim.arcs.clear();
    drawEdit(CurveSelection::curve(kTripletLayer, 1));
    EXPECT_TRUE(prim.arcs.empty());

    score.Header.TripletOption = kFalse;
    drawEdit();
    const int xa = el(1).X + 8, xb = el(3).X + 4;
    EXPECT_TRUE(dark(edit(xa, 55)));                  // vertical from y 60 up to 44
    EXPECT_TRUE(dark(edit((xa + xb) / 2 + 20, 45)));  // the bracket across at y 45
}

// The triplet figure is in font #3 whole, whatever face the last text drawn on the canvas
// left it in: a line looks the same wherever it is drawn, as the line shown or as a
// neighbour drawn after another line's expressions.
TEST_F(LineRendererTest, TheTripletFigureIsTheSameWhateverTheCanvasDrewBefore) {
    for (int i = 0; i < 3; ++i) add(12, 8, 'p');
    el(1).Triplet.Marker = 1, el(2).Triplet.Marker = 2, el(3).Triplet.Marker = 3;
    el(3).Triplet.Curve = 0.3f;
    for (const Bool16 curved : {kTrue, kFalse}) {
        SCOPED_TRACE(curved ? "curved" : "square");
        score.Header.TripletOption = curved;
        picture1.setFontBold(false);
        picture1.setFontItalic(false);
        drawEdit();
        const QImage plain = picture1.image();
        picture1.setFontBold(true);
        picture1.setFontItalic(true);
        drawEdit();
        EXPECT_EQ(picture1.image(), plain);
    }
}

// A mark that joins elements takes the heads of the elements it joins, whatever element
// the line ends with: a small note at the end leaves each mark as it was, pixel for pixel,
// at both scales.
TEST_F(LineRendererTest, MarksThatJoinElementsAreTheSameWhateverEndsTheLine) {
    struct Case {
        const char* mark;
        int notes;
        std::function<void()> join;  // marks the notes 1..notes
    };
    const Case cases[] = {
        {"slur", 2,
         [&] { el(1).Slur[0].Marker = 1, el(2).Slur[0].Marker = 3, el(2).Slur[0].Curvature = 0.4f; }},
        {"curved triplet", 3,
         [&] {
             score.Header.TripletOption = kTrue;
             el(1).Triplet.Marker = 1, el(2).Triplet.Marker = 2, el(3).Triplet.Marker = 3;
             el(3).Triplet.Curve = 0.4f;
         }},
        {"square triplet", 3,
         [&] {
             score.Header.TripletOption = kFalse;
             el(1).Triplet.Marker = 1, el(2).Triplet.Marker = 2, el(3).Triplet.Marker = 3;
         }},
        {"hairpin", 2,
         [&] { el(1).CrescendoMarker = 1, el(2).CrescendoMarker = 3, el(2).CrescendoParam = 160; }},
        {"saz line", 2, [&] { el(1).SazMarker = 1, el(2).SazMarker = 3; }},
        {"placeholder syllable", 2,
         [&] {
             el(1).SyllableLinked = 1;
             el(1).SyllableLineMarker = 1, el(2).SyllableLineMarker = 3;
             score.Header.LineStyles.Syllable = 0;
             score.CurrentLine.Verses[0].assign("Q");
         }},
    };
    for (const Case& c : cases) {
        // The line of the case, with a small note after it or without; both pictures.
        auto draw = [&](bool smallAtTheEnd) {
            satıratamaları(score.CurrentLine);
            for (int i = 0; i < c.notes; ++i) add(14, 4, 'p');
            c.join();
            if (smallAtTheEnd) add(14, 4, 'p').NoteSize = 15;
            drawEdit();
            const QImage edited = picture1.image().copy();
            drawZoom();
            return std::pair{edited, form.ZumPenceresi.image().copy()};
        };
        const auto [edit, zoom] = draw(false);
        const std::vector<int> xs{el(1).X, el(c.notes).X};
        const auto [editAfter, zoomAfter] = draw(true);
        ASSERT_EQ(xs, (std::vector<int>{el(1).X, el(c.notes).X})) << c.mark << ": the layout moved the notes";
        const int small = el(c.notes + 1).X;  // what lies left of the small note is compared
        EXPECT_EQ(firstDifference(edit, editAfter, small - 4), "") << c.mark;
        EXPECT_EQ(firstDifference(zoom, zoomAfter, 2 * small - 8), "") << c.mark << " at zoom scale";
    }
}

// The heads joined are measured at their own sizes: a slur or a triplet bracket from a
// small note starts at that note's narrower head, though a full-size note ends the line.
TEST_F(LineRendererTest, ASlurOrTripletFromASmallNoteStartsAtItsHead) {
    add(14, 4, 'p').NoteSize = 15;
    add(14, 4, 'p'), add(14, 4, 'p'), add(14, 4, 'p');
    el(1).Slur[2].Marker = 1, el(2).Slur[2].Marker = 3, el(2).Slur[2].Curvature = 0.4f;
    el(1).Triplet.Marker = 1, el(2).Triplet.Marker = 2, el(3).Triplet.Marker = 3;
    el(3).Triplet.Curve = 0.4f;
    score.Header.TripletOption = kTrue;
    drawEdit();
    ASSERT_EQ(prim.arcs.size(), 2u);
    EXPECT_FLOAT_EQ(prim.arcs[0].x1, el(1).X + 6.0f);
    EXPECT_FLOAT_EQ(prim.arcs[1].x1, el(1).X + 6.0f - 4);
    prim.arcs.clear();
    drawZoom();
    ASSERT_EQ(prim.arcs.size(), 2u);
    EXPECT_FLOAT_EQ(prim.arcs[0].x1, 2 * el(1).X + 12.0f);
    EXPECT_FLOAT_EQ(prim.arcs[1].x1, 2 * el(1).X + 12.0f - 4);
}

// A slur whose handle is dragged is redrawn by itself over the line drawn without it; it
// lies where the line's own drawing put it, though a small note ends the line.
TEST_F(LineRendererTest, ADraggedSlurIsRedrawnWhereTheLineDrewIt) {
    add(14, 4, 'p'), add(14, 4, 'p');
    el(1).Slur[0].Marker = 1, el(2).Slur[0].Marker = 3, el(2).Slur[0].Curvature = 0.4f;
    drawEdit();
    const QImage drawn = picture1.image().copy();
    add(14, 4, 'p').NoteSize = 15;
    drawEdit(CurveSelection::curve(1, 2));
    TekYayCiz(ctx, score.CurrentLine, 1, 2, 1);
    EXPECT_EQ(firstDifference(picture1.image(), drawn, el(3).X - 4), "");
}

TEST_F(LineRendererTest, SyllablePlacementAndVerseCopies) {
    ElementRecord& a = add(12);
    a.SyllableLinked = 1;
    ElementRecord& b = add(12);
    b.SyllableLinked = 1;
    score.CurrentLine.Verses[0].assign("   Le  la");
    auto leftmostInk = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 101; y < 130; ++y)
                if (dark(edit(x, y))) return x;
        return -1;
    };
    score.Header.LyricPlacement = 0;
    drawEdit();
    EXPECT_EQ(score.CurrentLine.Verses[0].trimmed(), "Le  la");
    EXPECT_EQ(std::string(score.CurrentLine.Verses[0].raw().substr(0, 6)), "Le  la");
    EXPECT_TRUE(renderer.verseCopies()[0].empty());
    const int x = el(1).X;
    const int l0 = leftmostInk(x - 40, x + 40);
    ASSERT_GE(l0, x);
    CanvasFont f3;
    const FontRecord& r3 = score.Header.Fonts[2];
    f3.name = QString::fromStdString(r3.FontName.trimmed());
    f3.size = r3.FontSize;
    f3.bold = r3.FontBold != 0;
    f3.italic = r3.FontItalic != 0;
    const int w = measureTextWidth(f3, QStringLiteral("Le"));
    score.Header.LyricPlacement = 1;
    drawEdit();
    EXPECT_NEAR(leftmostInk(x - 40, x + 40), l0 - w, 1);
    score.Header.LyricPlacement = 2;
    drawEdit();
    EXPECT_NEAR(leftmostInk(x - 40, x + 40), l0 - w / 2.0, 1);
}

TEST_F(LineRendererTest, PlaceholderSyllableAndDotLiaison) {
    for (int i = 0; i < 3; ++i) add(12).SyllableLinked = 1;
    el(1).SyllableLineMarker = 1;
    el(2).SyllableLineMarker = 3;
    score.Header.LineStyles.Syllable = 3;  // no extension lines of their own
    score.CurrentLine.Verses[0].assign("Q a. .b");
    drawEdit();
    const int y = 60 + 60 + 1 + 0;  // SyllableOffset + StaffOriginY + gap (font #3 size 14)
    EXPECT_EQ(edit(el(1).X + 5, y), qRgb(255, 224, 192));
    bool liaison = false;
    for (int x = el(2).X; x < el(3).X + 10; ++x)
        for (int yy = 125; yy < 132; ++yy) liaison |= red(edit(x, yy));
    EXPECT_TRUE(liaison);
}

TEST_F(LineRendererTest, ExtensionLinesCrescendoSazAndRepeatBracket) {
    for (int i = 0; i < 4; ++i) add(12);
    el(1).SyllableLinked = 1;
    el(1).SyllableLineMarker = 1, el(2).SyllableLineMarker = 3;
    score.CurrentLine.Verses[0].assign("aa");
    el(1).CrescendoMarker = 1, el(3).CrescendoMarker = 3, el(3).CrescendoParam = 160;
    el(2).Volta.Marker = 1, el(4).Volta.Marker = 3;
    el(2).Volta.Geometry = {0.5f, 30.0f, 0.0f, 20.0f};
    el(4).Volta.Geometry = {0.0f, 20.0f, 0.5f, 20.0f};  // goes on to the next line
    score.Header.LineStyles.Syllable = 0;
    drawEdit();
    EXPECT_TRUE(dark(edit(el(1).X + 45, 121)));  // extension line at 60 + 60 + 1
    // An opening hairpin: the point at the start, the open end at xe, 6 either side.
    const int xe = el(3).X + 12;
    EXPECT_TRUE(dark(edit(el(1).X, 160)));
    EXPECT_TRUE(dark(edit(xe, 166)));
    EXPECT_TRUE(dark(edit(xe, 154)));
    const double xs = el(2).X - (el(2).X - (el(1).X + 12)) * 0.5;
    EXPECT_TRUE(dark(edit(static_cast<int>(std::nearbyint(xs)), 25)));
    EXPECT_TRUE(dark(edit(1002, 20)));  // the bar runs to the canvas's edge
}

TEST_F(LineRendererTest, DamagedRepeatBracketDrawsOnlyWhatReachesTheCanvas) {
    // A damaged file's hook height of 1.9e31 (or NaN) rounds to the far edge of int's
    // safe range: the dashed upright would be walked for 2^28 steps and its pattern
    // must still keep the phase it has from its far end.
    score.Header.LineStyles.Dolap = 1;
    for (float hook : {1.9e31f, std::numeric_limits<float>::quiet_NaN(), -1.9e31f}) {
        SCOPED_TRACE(hook);
        score.CurrentLine.Count = 0;
        picture1.clear();
        for (int i = 0; i < 3; ++i) add(12);
        el(1).Volta.Marker = 1, el(3).Volta.Marker = 3;
        el(1).Volta.Geometry = {0.0f, hook, 0.0f, 20.0f};
        el(3).Volta.Geometry = {0.0f, 20.0f, 0.0f, 20.0f};
        drawEdit();
        const int xs = el(1).X;
        if (hook > 0) {
            // From y = 2^28 down to 20: 18 on, 6 off, counted from 2^28; y 23..40 is a dash.
            EXPECT_FALSE(dark(edit(xs, 22)));
            EXPECT_TRUE(dark(edit(xs, 23)));
            EXPECT_TRUE(dark(edit(xs, 40)));
            EXPECT_FALSE(dark(edit(xs, 41)));
        }
        EXPECT_TRUE(dark(edit(xs + 2, 20)));  // the bar itself is whole
    }
}

// ---- Zoom scale ----------------------------------------------------------------------

TEST_F(LineRendererTest, ZoomDrawsTheStoredPositionsWithItsOwnValues) {
    add(12), add(29);
    el(1).X = 100, el(2).X = 200;
    drawZoom();
    EXPECT_EQ(el(1).X, 100);  // no layout
    EXPECT_EQ(state.hatve, 20);
    EXPECT_EQ(state.StaffOriginY, 120);
    EXPECT_EQ(state.KeySigStep, 26);
    EXPECT_EQ(state.ElementDrawX, 400);
    EXPECT_EQ(state.ElementDrawY, 310);
    // Ledger lines of position 29 at 220..300, overhang 6, head 24, two pixels wide.
    for (int y : {220, 240, 260, 280, 300}) {
        EXPECT_TRUE(dark(zoom(400 - 6, y))) << y;
        EXPECT_TRUE(dark(zoom(400 + 30, y))) << y;
        EXPECT_TRUE(white(zoom(400 + 32, y))) << y;
    }
}

TEST_F(LineRendererTest, ZoomHalfNoteHasAnOvalHeadAndItsOwnStemAndWiderDots) {
    ElementRecord& h = add(13, 2, 'd');
    h.Dot = 1;
    h.X = 100;
    ElementRecord& q = add(13, 4, 'd');
    q.Dot = 1;
    q.X = 200;
    drawZoom();
    ASSERT_EQ(prim.glyphs.size(), 2u);  // the clef is drawn by the staff frame itself
    EXPECT_EQ(prim.glyphs[0].code, 227);
    EXPECT_FLOAT_EQ(prim.glyphs[0].y, 150 - 13);
    EXPECT_EQ(prim.glyphs[1].code, 162);
    EXPECT_FLOAT_EQ(prim.glyphs[1].y, 150 - 104);
    // Stem of 72 pixels at x + 30 above the head.
    EXPECT_TRUE(dark(zoom(230, 100)));
    EXPECT_TRUE(dark(zoom(230, 80)));
    EXPECT_TRUE(white(zoom(230, 70)));
    // Dots: 24 + 10 further right, and 8 more for the half note.
    EXPECT_TRUE(dark(zoom(200 + 24 + 10 + 8, 150)));
    EXPECT_TRUE(dark(zoom(400 + 24 + 10, 150)));
    EXPECT_TRUE(white(zoom(400 + 24 + 10 + 8, 150)));
}

TEST_F(LineRendererTest, ZoomRedCarryOverAndNoMarks) {
    ElementRecord& a = add(29);
    a.Redraw = 1;
    a.X = 100;
    ElementRecord& bar = add(43, 0, 'd', 10);
    bar.X = 150;
    ElementRecord& b = add(29);
    b.X = 200;
    add(35, 0, 'd', 8).X = 250;
    drawZoom();
    EXPECT_TRUE(red(zoom(200, 220)));   // ledger line of the changed note
    EXPECT_TRUE(red(zoom(300, 150)));   // the bar after it
    EXPECT_TRUE(dark(zoom(400, 220)));  // the next note is black again
    EXPECT_FALSE(red(zoom(400, 220)));
    EXPECT_EQ(el(1).Redraw, 1);             // the drawing leaves the mark to the line's owner
    EXPECT_TRUE(white(zoom(500 + 4, 14)));  // no spacer marker
    EXPECT_FALSE(red(zoom(212, 40)));       // no change strokes
}

TEST_F(LineRendererTest, ZoomFermataThresholdsAndRestsFollowTheSymbolSize) {
    score.Header.Fonts[0].FontSize = 24;  // moves the edit marks, not the zoom ones
    ElementRecord& f1 = add(10, 4, 'p');
    f1.Puadork = 1, f1.X = 100;
    ElementRecord& f2 = add(17, 4, 'd');
    f2.Puadork = 1, f2.X = 200;
    add(31, 8).X = 300;
    drawZoom();
    std::vector<std::pair<int, float>> got;
    for (const auto& g : prim.glyphs)
        if (g.code == 117 || g.code == 107 || g.code == 76) got.push_back({g.code, g.y});
    // Kind 10 is not below 10: above the staff; Kind 17 is above 16: from the note.
    const std::vector<std::pair<int, float>> expect = {
        {117, 120 - 135.0f}, {107, 190 - 75.0f}, {76, 120 - 105.0f + 40}};
    EXPECT_EQ(got, expect);
    prim.glyphs.clear();
    drawEdit();
    for (const auto& g : prim.glyphs)
        if (g.code == 76) {
            EXPECT_FLOAT_EQ(g.y, 60 - 1.75f * 24 + 20);
        }
}

TEST_F(LineRendererTest, ZoomBeamIsNinePixelsThick) {
    for (int marker : {1, 3}) {
        ElementRecord& e = add(12, 8, 'd');
        e.BeamMarker = static_cast<std::uint8_t>(marker);
        e.StemAdjust = 30;
        e.X = static_cast<std::int16_t>(marker == 1 ? 100 : 140);
    }
    drawZoom();
    // Tips at 140 - 60 + 6 = 86; stem x 2X + 1 + 24 - 2.
    const int mid = (223 + 303) / 2;
    for (int y = 86; y <= 94; ++y) EXPECT_TRUE(dark(zoom(mid, y))) << y;
    EXPECT_TRUE(white(zoom(mid, 84)));
    EXPECT_TRUE(white(zoom(mid, 96)));
}

TEST_F(LineRendererTest, BeamOfADamagedLineIsLeftOutInsteadOfFillingMemory) {
    // Positions and stem lengths a layout never gives: a beam 64,000 pixels long and
    // 60,000 high at zoom would need a scratch picture of some 15 GB.
    struct Case {
        int x2, stemAdjust;
    };
    for (const Case& k : {Case{32000, 0}, Case{140, 30000}, Case{32000, -30000}}) {
        SCOPED_TRACE(::testing::Message() << k.x2 << " " << k.stemAdjust);
        score.CurrentLine.Count = 0;
        scratch.resize(1, 1);
        for (int marker : {1, 3}) {
            ElementRecord& e = add(12, 8, 'd');
            e.BeamMarker = static_cast<std::uint8_t>(marker);
            e.X = static_cast<std::int16_t>(marker == 1 ? 100 : k.x2);
            e.StemAdjust = static_cast<std::int16_t>(marker == 1 ? 30 : k.stemAdjust);
        }
        drawZoom();
        EXPECT_LE(scratch.width(), 2 * kZoomCanvasWidth);
        EXPECT_LE(scratch.height(), 2 * kZoomCanvasHeight);
        EXPECT_TRUE(dark(zoom(223, 100)));  // the first stem still stands
    }
}

TEST_F(LineRendererTest, ZoomRepeatBracketStaysOnTheCanvas) {
    add(12).X = 100;
    add(12).X = 200;
    el(1).Volta.Marker = 1, el(2).Volta.Marker = 3;
    el(1).Volta.Geometry = {0.0f, 30.0f, 0.0f, 20.0f};
    el(2).Volta.Geometry = {0.0f, 20.0f, 0.0f, 20.0f};  // goes on to the next line
    drawZoom();
    EXPECT_TRUE(dark(zoom(2005, 40)));
    EXPECT_TRUE(dark(zoom(2005, 41)));
    EXPECT_TRUE(dark(zoom(1500, 40)));
    EXPECT_TRUE(dark(zoom(200, 50)));
    EXPECT_TRUE(dark(zoom(201, 50)));
}

TEST_F(LineRendererTest, ZoomExtensionLineGapFollowsTheSyllableFont) {
    for (auto [size, gap] : {std::pair{13, 5}, {14, 3}, {8, 0}, {9, 1}, {11, 2}}) {
        score.CurrentLine.Count = 0;
        add(12).X = 100;
        add(12).X = 200;
        el(1).SyllableLineMarker = 1, el(2).SyllableLineMarker = 3;
        score.Header.Fonts[2].FontSize = static_cast<std::int16_t>(size);
        // Verse 1 empty, verse 2 with text: the zoom picture still draws verse 2's line.
        score.CurrentLine.Verses[0].assign("");
        score.CurrentLine.Verses[1].assign("x");
        score.Header.LineStyles.Syllable = 0;
        drawZoom();
        const int rowH = static_cast<int>(std::nearbyint(size * 1.65 * 2));
        const int y = 120 + 120 + gap + rowH;
        EXPECT_TRUE(dark(zoom(300, y))) << size;
        EXPECT_TRUE(dark(zoom(300, y + 1))) << size;
        EXPECT_TRUE(white(zoom(300, y - 1))) << size;
        EXPECT_TRUE(white(zoom(300, y + 2))) << size;
    }
}

TEST_F(LineRendererTest, ZoomEmptyLineLeavesOnlyTheStaff) {
    drawZoom();
    EXPECT_EQ(prim.calls, std::vector<std::string>{"temizle"});
    EXPECT_TRUE(dark(zoom(1000, 120)));
}

TEST_F(LineRendererTest, ZoomAccidentalsKeepTheirPlacesDoubled) {
    ElementRecord& n = add(12);
    n.X = 100;
    n.AccidentalKoma = -8;
    n.AccidentalShift = 3;
    n.NaturalBefore = kTrue;
    ElementRecord& s = add(12);
    s.X = 200;
    s.AccidentalKoma = 8;  // no nudge at zoom scale
    drawZoom();
    ASSERT_GE(prim.glyphs.size(), 4u);
    EXPECT_EQ(prim.glyphs[1].code, 122);
    EXPECT_FLOAT_EQ(prim.glyphs[1].x, 200 + 6 - 48);
    EXPECT_FLOAT_EQ(prim.glyphs[1].y, 140 - 56);
    EXPECT_EQ(prim.glyphs[2].code, 114);
    EXPECT_FLOAT_EQ(prim.glyphs[2].x, 200 - 20 + 4 - 6);
    EXPECT_EQ(prim.glyphs[4].code, 124);
    EXPECT_FLOAT_EQ(prim.glyphs[4].x, 400 - 20 - 2);
    EXPECT_FLOAT_EQ(prim.glyphs[4].y, 140 - 56);
}

TEST_F(LineRendererTest, BowMarksAreCappedAboveTheStaffAtBothScales) {
    ElementRecord& b = add(20, 4, 'p');
    b.StemMark = 2;
    b.X = 100;
    b.OrnamentCode = 900;  // keeps its X through the layout
    drawEdit();
    // y0 = min(110, 64): uprights from 44 to 54, the bar from 49 to 53.
    EXPECT_TRUE(dark(edit(100, 46)));
    EXPECT_TRUE(dark(edit(106, 51)));
    EXPECT_TRUE(white(edit(106, 47)));
    drawZoom();
    // y0 = min(220, 128): the bar from 98 to 106.
    EXPECT_TRUE(dark(zoom(212, 102)));
    EXPECT_TRUE(white(zoom(212, 95)));
    EXPECT_TRUE(dark(zoom(200, 95)));
}

TEST_F(LineRendererTest, PlaceholderExtensionLineIsPaleAtEditScaleAndCoveredAtZoomScale) {
    for (int x : {100, 200}) {
        ElementRecord& e = add(12);
        e.X = static_cast<std::int16_t>(x);
        e.OrnamentCode = 900;  // keeps its X through the layout
    }
    el(1).SyllableLinked = 1;
    el(1).SyllableLineMarker = 1, el(2).SyllableLineMarker = 3;
    score.Header.LineStyles.Syllable = 0;
    score.CurrentLine.Verses[0].assign("Q");
    drawEdit();
    EXPECT_EQ(edit(150, 121), qRgb(255, 224, 192));  // over the extension line at 60 + 60 + 1
    EXPECT_EQ(edit(212, 121), qRgb(255, 224, 192));
    score.CurrentLine.Verses[0].assign("Q");
    drawZoom();
    // Font #3 is 14: the zoom extension line lies 3 below 120 + 120, two pixels thick,
    // and the placeholder covers it in white.
    EXPECT_TRUE(white(zoom(300, 243)));
    EXPECT_TRUE(white(zoom(300, 244)));
    score.CurrentLine.Verses[0].assign("a");
    drawZoom();
    EXPECT_TRUE(dark(zoom(300, 243)));
    EXPECT_TRUE(dark(zoom(300, 244)));
}
