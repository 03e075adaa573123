#include "draw/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "draw_fixture.h"

namespace zelmor::test {
namespace {

TEST(Canvas, LinesCoverBothEndsAndMoveThePosition) {
    Canvas c(50, 30);
    c.line(2, 3, 10, 3);
    EXPECT_EQ(findColour(c.image(), kBlack), QRect(QPoint(2, 3), QPoint(10, 3)));
    EXPECT_FLOAT_EQ(c.CurrentX, 10);
    EXPECT_FLOAT_EQ(c.CurrentY, 3);
    c.setForeColor(Qt::red);
    c.lineTo(10, 8);
    EXPECT_EQ(findColour(c.image(), kRedPixel), QRect(QPoint(10, 3), QPoint(10, 8)));
    // Fractional coordinates round halves to even: 4.5 -> 4, 5.5 -> 6.
    Canvas d(20, 20);
    d.line(4.5f, 5.5f, 4.5f, 5.5f);
    EXPECT_EQ(findColour(d.image(), kBlack), QRect(4, 6, 1, 1));
}

TEST(Canvas, WideLinesStampSquaresAroundThePixel) {
    Canvas c(20, 20);
    c.setLineWidth(2);
    c.line(5, 5, 8, 5);
    EXPECT_EQ(findColour(c.image(), kBlack), QRect(QPoint(4, 4), QPoint(8, 5)));
    Canvas d(20, 20);
    d.setLineWidth(3);
    d.pset(5, 5, Qt::black);
    EXPECT_EQ(findColour(d.image(), kBlack), QRect(QPoint(4, 4), QPoint(6, 6)));
}

TEST(Canvas, BoxesOutlineOrFillAndFilledBoxesUseTheirColour) {
    Canvas c(30, 30);
    c.box(2, 2, 6, 8);
    EXPECT_EQ(rgb(c, 4, 5), kWhite);
    EXPECT_EQ(findColour(c.image(), kBlack), QRect(QPoint(2, 2), QPoint(6, 8)));
    c.setFillStyle(FillStyle::Solid);
    c.box(10, 10, 14, 14);
    EXPECT_EQ(rgb(c, 12, 12), kBlack);
    c.filledBox(20, 20, 22, 21, Qt::red);
    EXPECT_EQ(findColour(c.image(), kRedPixel), QRect(QPoint(20, 20), QPoint(22, 21)));
}

TEST(Canvas, CirclesAndArcs) {
    Canvas c(40, 40);
    c.circle(10, 10, 2, Qt::black);
    EXPECT_EQ(findColour(c.image(), kBlack), QRect(QPoint(8, 8), QPoint(12, 12)));
    EXPECT_EQ(rgb(c, 10, 10), kWhite);  // transparent fill
    EXPECT_FLOAT_EQ(c.CurrentX, 10);
    c.setFillStyle(FillStyle::Solid);
    c.circle(30, 30, 2, Qt::black);
    EXPECT_EQ(rgb(c, 30, 30), kBlack);
    // The upper half of an ellipse with semi-axes 10 and 5 (aspect 0.5): from the right
    // end over the top to the left end.
    Canvas a(40, 40);
    a.arc(20, 20, 10, Qt::black, 0.0001f, 3.1416f, 0.5f);
    EXPECT_EQ(findColour(a.image(), kBlack), QRect(QPoint(10, 15), QPoint(30, 20)));
    // Aspect above 1: the radius is the vertical semi-axis.
    Canvas v(40, 40);
    v.arc(20, 20, 10, Qt::black, 0, 6.2832f, 2.0f);
    EXPECT_EQ(findColour(v.image(), kBlack), QRect(QPoint(15, 10), QPoint(25, 30)));
    // No size, no drawing.
    Canvas z(40, 40);
    z.arc(20, 20, 0, Qt::black, 0, 3, 1);
    z.arc(20, 20, 10, Qt::black, 0, 3, -1);
    z.arc(20, 20, std::nanf(""), Qt::black, 0, 3, 1);
    EXPECT_EQ(countColour(z.image(), kBlack), 0);
}

TEST(Canvas, PictureAndImage) {
    Canvas c(20, 20);
    c.line(0, 0, 19, 0);
    c.keepDrawingAsPicture();
    c.line(0, 5, 19, 5);
    c.CurrentX = 7;
    c.clear();  // back to the picture: the first line only, the position at 0
    EXPECT_EQ(findColour(c.image(), kBlack), QRect(QPoint(0, 0), QPoint(19, 0)));
    EXPECT_FLOAT_EQ(c.CurrentX, 0);
    c.CurrentX = 7;
    c.removePicture();
    EXPECT_EQ(countColour(c.image(), kBlack), 0);
    EXPECT_FLOAT_EQ(c.CurrentX, 7);
    c.clear();
    EXPECT_EQ(countColour(c.image(), kBlack), 0);
}

TEST(Canvas, PixelsComeWithTheFirstDrawingInTheColourOfTheLastClear) {
    Canvas c(30, 20, Qt::yellow);
    EXPECT_TRUE(c.shownImage()->isNull());
    EXPECT_EQ(c.width(), 30);
    EXPECT_EQ(c.height(), 20);
    EXPECT_EQ(c.pixel(29, 19), QColor(Qt::yellow).rgb());
    EXPECT_EQ(c.pixel(30, 0), 0u);
    c.setBackColor(Qt::blue);
    EXPECT_EQ(c.pixel(3, 3), QColor(Qt::yellow).rgb());  // not cleared since
    c.clear();
    c.setBackColor(Qt::green);  // only the next clear uses it
    EXPECT_TRUE(c.shownImage()->isNull());
    c.pset(2, 2, Qt::black);
    ASSERT_FALSE(c.shownImage()->isNull());
    EXPECT_EQ(c.shownImage(), &c.image());
    EXPECT_EQ(c.image().size(), QSize(30, 20));
    EXPECT_EQ(countColour(c.image(), QColor(Qt::blue).rgb()), 30 * 20 - 1);
    // A resize drops the pixels until the next drawing; the size holds meanwhile.
    c.resize(40, 10);
    EXPECT_TRUE(c.shownImage()->isNull());
    EXPECT_EQ(c.width(), 40);
    EXPECT_EQ(c.pixel(39, 9), QColor(Qt::green).rgb());
}

TEST(Canvas, AKeptPictureStaysAsItWasWhileTheImageIsDrawnOn) {
    Canvas c(20, 20);
    c.line(0, 0, 19, 0);
    c.keepDrawingAsPicture();
    const QImage shown = c.image();  // a caller's copy of the drawing
    c.line(0, 5, 19, 5);
    c.andBlit(shown, QRect(0, 0, 20, 20), QPoint(0, 3));
    EXPECT_EQ(findColour(*c.picture(), kBlack), QRect(QPoint(0, 0), QPoint(19, 0)));
    EXPECT_EQ(findColour(shown, kBlack), QRect(QPoint(0, 0), QPoint(19, 0)));
    EXPECT_EQ(countColour(c.image(), kBlack), 60);
    c.removePicture();
    EXPECT_EQ(countColour(c.image(), kBlack), 0);
    EXPECT_EQ(findColour(shown, kBlack), QRect(QPoint(0, 0), QPoint(19, 0)));
}

TEST(Canvas, BlitsCombineByAndOrWithWhiteTransparent) {
    QImage src(4, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(255, 255, 255));
    src.setPixel(1, 0, qRgb(0, 0, 0));
    src.setPixel(2, 0, qRgb(0xf0, 0x0f, 0xff));
    src.setPixel(3, 0, qRgb(0x12, 0x34, 0x56));
    Canvas c(10, 3);
    c.setPixel(5, 1, QColor(0x3c, 0xff, 0x0f));
    c.setPixel(3, 1, QColor(1, 2, 3));
    c.andBlit(src, QRect(0, 0, 4, 1), QPoint(3, 1));
    EXPECT_EQ(rgb(c, 3, 1), 0x010203u);  // white source leaves the canvas
    EXPECT_EQ(rgb(c, 4, 1), 0u);
    EXPECT_EQ(rgb(c, 5, 1), qRgb(0x30, 0x0f, 0x0f) & 0xffffffu);
    EXPECT_EQ(rgb(c, 6, 1), 0x123456u);
    Canvas t(10, 3);
    t.setPixel(0, 0, QColor(1, 2, 3));
    t.transparentBlit(src, QRect(0, 0, 4, 1), QPoint(0, 0));
    EXPECT_EQ(rgb(t, 0, 0), 0x010203u);
    EXPECT_EQ(rgb(t, 2, 0), 0xf00fffu);  // replaces, no AND
    // Sources in other formats give the same result.
    Canvas c888(10, 3);
    c888.setPixel(5, 1, QColor(0x3c, 0xff, 0x0f));
    c888.andBlit(src.convertToFormat(QImage::Format_RGB888), QRect(0, 0, 4, 1), QPoint(3, 1));
    EXPECT_EQ(rgb(c888, 5, 1), qRgb(0x30, 0x0f, 0x0f) & 0xffffffu);
    EXPECT_EQ(rgb(c888, 6, 1), 0x123456u);
    // Clipped at every edge without harm.
    c.andBlit(src, QRect(-2, -2, 10, 10), QPoint(-5, 8));
    c.andBlit(src, QRect(0, 0, 4, 1), QPoint(8, 2));
    EXPECT_EQ(rgb(c, 8, 2), 0xffffffu);
    EXPECT_EQ(rgb(c, 9, 2), 0u);
}

// The blit copies only a row's inked columns; every placement must still give what a
// pixel-by-pixel AND gives, and a source changed after a blit must be copied as it is now.
TEST(Canvas, AndBlitGivesAPixelByPixelAndAtEveryPlacement) {
    QImage src(12, 9, QImage::Format_RGB32);
    src.fill(0xffffffffu);
    for (int y = 0; y < 7; ++y) {  // a sloping band from the first row, a white gap inside it
        src.setPixel(y, y, qRgb(0x10 * y, 0x80, 0x3c));
        src.setPixel(y + 3, y, qRgb(0x0f, 0xf0, 0x5a + y));
    }
    auto patterned = [] {
        Canvas c(10, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                c.setPixel(x, y, QColor(0xff - 7 * x, 0xcf + 5 * y, 0xff - 3 * x * y));
        return c;
    };
    auto expected = [&](const Canvas& before, const QRect& r, QPoint dest) {
        QImage out = before.image().copy();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const int tx = dest.x() + x - r.left(), ty = dest.y() + y - r.top();
                if (!src.rect().contains(x, y) || !out.rect().contains(tx, ty)) continue;
                out.setPixel(tx, ty, (out.pixel(tx, ty) & src.pixel(x, y)) | 0xff000000u);
            }
        return out;
    };
    const struct {
        QRect from;
        QPoint to;
    } cases[] = {
        {{0, 0, 12, 9}, {0, 0}}, {{0, 0, 12, 9}, {-3, -2}}, {{0, 0, 12, 9}, {4, 5}},
        {{2, 1, 5, 4}, {1, 1}},  {{-2, -3, 8, 8}, {0, 0}},  {{5, 4, 10, 10}, {-1, 3}},
        {{0, 7, 12, 2}, {0, 0}}, {{0, 0, 12, 9}, {9, 7}},   {{0, 0, 12, 9}, {-11, -6}},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& k : cases) {
            Canvas c = patterned();
            const QImage want = expected(c, k.from, k.to);
            c.andBlit(src, k.from, k.to);
            EXPECT_EQ(c.image(), want)
                << "pass " << pass << " from " << k.from.x() << "," << k.from.y() << " " << k.from.width()
                << "x" << k.from.height() << " to " << k.to.x() << "," << k.to.y();
        }
        src.setPixel(11, 8, qRgb(0, 0, 0));  // ink where the last blits found none
        src.setPixel(0, 3, qRgb(0x55, 0x55, 0x55));
    }
}

TEST(Canvas, PrintedTextStartsAtTheTopLeftAndLeavesThePositionAfterIt) {
    Canvas c(200, 60);
    CanvasFont f;
    f.name = "DejaVu Sans";
    f.size = 16;
    c.setFont(f);
    c.moveTo(10, 20);
    c.print("88");
    const QRect ink = findColour(c.image(), kBlack);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 10);
    EXPECT_GE(ink.top(), 20);
    EXPECT_LT(ink.bottom(), 20 + measureTextHeight(f));
    EXPECT_FLOAT_EQ(c.CurrentX, 10 + static_cast<float>(QFontMetricsF(f.toQFont()).horizontalAdvance("88")));
    EXPECT_FLOAT_EQ(c.CurrentY, 20);
    EXPECT_EQ(measureTextWidth(f, "88"), c.textWidth("88"));
    EXPECT_GT(measureTextWidth(f, "120"), measureTextWidth(f, "8"));
    // Opaque text paints its cell in the back colour first.
    Canvas o(200, 60, Qt::gray);
    o.setBackColor(Qt::white);
    o.setFont(f);
    o.setFontTransparent(false);
    o.moveTo(10, 20);
    o.print("8");
    EXPECT_EQ(rgb(o, 10, 20), kWhite);
    EXPECT_FLOAT_EQ(o.CurrentX, 10 + static_cast<float>(QFontMetricsF(f.toQFont()).horizontalAdvance("8")));
    EXPECT_FLOAT_EQ(o.CurrentY, 20);
    EXPECT_EQ(rgb(o, 9, 20), QColor(Qt::gray).rgb() & 0xffffffu);
}

TEST(Canvas, PixelRoundingIsNearestWithHalvesToEven) {
    const std::pair<double, int> cases[] = {{0.5, 0},          {1.5, 2},
                                            {2.5, 2},          {-0.5, 0},
                                            {-1.5, -2},        {-2.4999999, -2},
                                            {3.5000001, 4},    {1e9 + 0.5, 1000000000},
                                            {2e9, 1000000000}, {-2e9, -1000000000},
                                            {NAN, 0},          {INFINITY, 0}};
    for (const auto& [v, pixel] : cases) EXPECT_EQ(roundPixel(v), pixel) << v;
    for (double v : {0.5, 7.5, -7.5, 4503599627370495.5, 0x1p51 + 1.0, 0x1p53 + 2.0, -0x1p60})
        EXPECT_EQ(roundHalfEvenFast(v), std::nearbyint(v)) << v;
}

// Arcs find their points in blocks from a few sines and cosines and pass over what
// lies far outside the image; they must paint exactly the pixels of the plain walk that
// takes sin and cos of the exact angle at every step.
void referenceArc(Canvas& c, float cx, float cy, float radius, float start, float end, float aspect) {
    const double r = radius, k = aspect;  // the semi-axes in double, as the canvas takes them
    const double a = k <= 1 ? r : r / k, b = k <= 1 ? r * k : r;
    double s = start, e = end;
    if (e < s) e += 2 * std::numbers::pi;
    const double span = e - s;
    const long long n =
        static_cast<long long>(std::clamp(std::ceil(span * std::max(a, b) * 4.0), 1.0, 4.0e6));
    int lastX = 0, lastY = 0;
    bool have = false;
    for (long long i = 0; i <= n; ++i) {
        const double t = s + span * static_cast<double>(i) / static_cast<double>(n);
        const int x = roundPixel(cx + a * std::cos(t)), y = roundPixel(cy - b * std::sin(t));
        if (have && x == lastX && y == lastY) continue;
        if (have && (std::abs(x - lastX) > 1 || std::abs(y - lastY) > 1))
            c.line(lastX, lastY, x, y, Qt::black);
        else
            c.pset(x, y, Qt::black);
        lastX = x, lastY = y, have = true;
    }
}

struct ArcCase {
    float cx, cy, radius, start, end, aspect;
    int width;
};

void expectExactArc(const ArcCase& t, int canvasWidth, int canvasHeight, const std::string& what) {
    Canvas fast(canvasWidth, canvasHeight), plain(canvasWidth, canvasHeight);
    fast.setLineWidth(t.width), plain.setLineWidth(t.width);
    fast.arc(t.cx, t.cy, t.radius, Qt::black, t.start, t.end, t.aspect);
    referenceArc(plain, t.cx, t.cy, t.radius, t.start, t.end, t.aspect);
    ASSERT_EQ(fast.image(), plain.image())
        << what << ": centre " << t.cx << ", " << t.cy << " r " << t.radius << " aspect " << t.aspect << " "
        << t.start << ".." << t.end << " w " << t.width;
    EXPECT_FLOAT_EQ(fast.CurrentX, t.cx);
    EXPECT_FLOAT_EQ(fast.CurrentY, t.cy);
}

TEST(Canvas, ArcsPaintThePixelsOfTheExactWalk) {
    constexpr float kTwoPi = static_cast<float>(2 * std::numbers::pi);
    const ArcCase edges[] = {
        // Tiny radii: a dot or a few pixels.
        {100, 50, 0.01f, 0, kTwoPi, 1, 1},
        {100.5f, 50.5f, 0.3f, 0, kTwoPi, 1, 1},
        {100, 50, 0.5f, 1, 4, 1, 1},
        {100.5f, 50, 1, 0, kTwoPi, 1, 2},
        {100, 50, 2, 0, kTwoPi, 1, 1},
        // Flat and tall ellipses.
        {200, 100, 150, 0, kTwoPi, 0.1f, 1},
        {200, 100, 90, 0.3f, 5.9f, 10, 1},
        {200.5f, 100.5f, 120, 0, 3.1416f, 0.1f, 3},
        {200, 100.5f, 60, 1.5708f, 4.7124f, 7.5f, 2},
        // Spans near nothing and near a full turn; start after end goes round.
        {200, 100, 80, 1, 1, 0.5f, 1},
        {200, 100, 80, 1, 1.0000001f, 0.5f, 1},
        {200, 100, 80, 0, 6.283185f, 0.7f, 1},
        {200, 100, 80, 0, 6.2831855f, 0.7f, 1},
        {200, 100, 80, 0.001f, 0, 1.3f, 1},
        {200, 100, 80, 5, 1, 1, 1},
        {200, 100, 80, -2, -3, 1, 1},
        {200, 100, 80, 1000, 1003, 0.6f, 1},
        {200.5f, 100.5f, 90, 1e6f, 1e6f + 6.3f, 1, 1},
        // Angles whose last place moves a point by more than the hair: the end of an
        // ellipse 180000 pixels wide, turned round over a million times.
        {-89600, 100, 90000, 10000091, 10000092, 0.001f, 1},
        // Half-pixel centres: points at the axes land on a pixel's edge.
        {200.5f, 100.5f, 40, 0, kTwoPi, 1, 1},
        {200.5f, 100.5f, 40, 0, kTwoPi, 0.5f, 2},
        {200.5f, 100.5f, 20.5f, 1.5707964f, 3.1415927f, 1, 1},
        {200.25f, 100.75f, 12.25f, 0, kTwoPi, 1, 1},
        // Centres outside; arcs that only graze the image or pass by it.
        {-500, 100, 520, 0, kTwoPi, 1, 1},
        {-500, 100, 520, 0, kTwoPi, 1, 3},
        {900, -300, 600, 0, kTwoPi, 0.8f, 2},
        {200, 700, 605, 1, 2.2f, 1, 1},
        {200, 700, 595, 1, 2.2f, 1, 1},
        {399.5f, 199.5f, 30, 0, kTwoPi, 1, 5},
        {0, 0, 30, 0, kTwoPi, 1, 4},
        // Large and huge radii; far-off centres.
        {200, 100, 3000, 1.5f, 1.6f, 1, 1},
        {200, 90000, 89950, 1.5f, 1.6f, 1, 1},
        {200, 99990, 99950, 1.52f, 1.62f, 1, 2},
        {200, 300000, 299950, 1.5706f, 1.571f, 1, 1},
        {2e8f, 100, 2e8f - 300, 3.1412f, 3.142f, 1, 1},
        {200, 100, 5e4f, 0, kTwoPi, 0.001f, 1},
        // Wide pens.
        {200, 100, 50, 0.2f, 4, 0.4f, 2},
        {200, 100, 50, 0.2f, 4, 0.4f, 3},
        {200, 100, 50, 0.2f, 4, 2.5f, 6},
    };
    for (const ArcCase& t : edges) expectExactArc(t, 400, 200, "edge case");

    std::mt19937 rng(20181);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int k = 0; k < 600; ++k) {
        // Half with centres anywhere around the picture and radii up to thousands, half
        // with centres in it, on whole, half or any pixels, and the radii of notes and
        // slurs.
        const bool near = k % 2 == 1;
        float cx, cy, radius;
        if (near) {
            cx = 400 * unit(rng), cy = 200 * unit(rng);
            if (k % 6 == 1) cx = std::round(cx), cy = std::round(cy);
            if (k % 6 == 3) cx = std::round(cx) + 0.5f, cy = std::round(cy) + 0.5f;
            radius = k % 10 == 1 ? 0.5f * std::round(8 * unit(rng)) + 0.5f : 1 + 250 * unit(rng) * unit(rng);
        } else {
            cx = -3000 + 6000 * unit(rng), cy = -600 + 1200 * unit(rng);
            radius = k % 4 == 0 ? 1 + 30 * unit(rng) : 10 + 4000 * unit(rng) * unit(rng);
        }
        const float aspect = k % 3 == 0 ? 0.1f + 0.9f * unit(rng) : 1 + 9 * unit(rng) * unit(rng);
        const float start = -1 + 8 * unit(rng);
        const float end = k % 7 == 0 ? start + 0.01f * unit(rng) : -1 + 8 * unit(rng);
        const int width = k % 5 == 0 ? 2 + k % 3 : 1;
        expectExactArc({cx, cy, radius, start, end, aspect, width}, 400, 200, "case " + std::to_string(k));
    }
}

// A full circle is the arc from 0 to a full turn, filled inside when the fill is solid.
TEST(Canvas, CirclesAreFullTurnsOfTheExactWalk) {
    const ArcCase circles[] = {{30.5f, 20.5f, 2, 0, 0, 1, 1},
                               {30, 20, 3, 0, 0, 1, 1},
                               {30.25f, 20, 7.5f, 0, 0, 0.6f, 2},
                               {-3, 20, 9, 0, 0, 1.7f, 1},
                               {30, 20, 0.4f, 0, 0, 1, 3}};
    for (const ArcCase& t : circles) {
        Canvas fast(60, 40), plain(60, 40);
        fast.setLineWidth(t.width), plain.setLineWidth(t.width);
        fast.circle(t.cx, t.cy, t.radius, Qt::black, t.aspect);
        referenceArc(plain, t.cx, t.cy, t.radius, 0, static_cast<float>(2 * std::numbers::pi), t.aspect);
        EXPECT_EQ(fast.image(), plain.image()) << t.cx << ", " << t.cy << " r " << t.radius;
    }
}

// The memory of a canvas that is gone is handed to the next one of about its size, as
// the edit canvas takes new pixels after every edit: what the old one drew never shows.
TEST(Canvas, ACanvasOnMemoryOfAGoneOneShowsOnlyItsOwnDrawing) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{1003, 192}, Case{2006, 384}, Case{669, 2000}}) {
        {
            Canvas gone(c.width, c.height);
            gone.filledBox(0, 0, c.width - 1, c.height - 1, Qt::black);
        }
        Canvas next(c.width, c.height, QColor(223, 223, 187));
        next.clear();
        next.pset(3, 4, Qt::red);
        const QImage& image = next.image();
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (image.pixel(x, y) != (x == 3 && y == 4 ? 0xffff0000u : 0xffdfdfbbu)) ++wrong;
        EXPECT_EQ(wrong, 0) << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace zelmor::test
