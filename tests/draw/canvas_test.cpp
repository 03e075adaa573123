#include "draw/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "draw_fixture.h"

namespace zelmor::test {
namespace {

TEST(Canvas, LinesCoverBothEndsAndMoveThePosition) {
    Canvas c(50, 30);
    c.line(2, 3, 10, 3);
    EXPECT_EQ(findColour(c.image(), kBlack), QRect(QPoint(2, 3), QPoint(10, 3)));
    EXPECT_FLOAT_EQ(c.CurrentX, 10);
    EXPECT_FLOAT_EQ(c.CurrentY, 3);
    c.lineTo(10, 8, Qt::red);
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

// Arcs step round by a rotation and pass over what lies far outside the image; they
// must paint exactly the pixels of the plain walk that takes sin and cos at every step.
void referenceArc(Canvas& c, double cx, double cy, double a, double b, double s, double e, QColor k) {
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
            c.line(lastX, lastY, x, y, k);
        else
            c.pset(x, y, k);
        lastX = x, lastY = y, have = true;
    }
}

TEST(Canvas, ArcsPaintThePixelsOfTheExactWalk) {
    std::mt19937 rng(20181);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int k = 0; k < 300; ++k) {
        const int width = 1 + k % 3;
        // Centres inside and far outside the picture, small and huge radii.
        const float cx = -3000 + 6000 * unit(rng), cy = -600 + 1200 * unit(rng);
        const float radius = k % 4 == 0 ? 1 + 30 * unit(rng) : 10 + 4000 * unit(rng) * unit(rng);
        const float aspect = 0.1f + 2.5f * unit(rng);
        const float start = 7 * unit(rng), end = 7 * unit(rng);
        Canvas fast(400, 200), plain(400, 200);
        fast.setLineWidth(width), plain.setLineWidth(width);
        fast.arc(cx, cy, radius, Qt::black, start, end, aspect);
        const double a = aspect <= 1 ? radius : radius / aspect;
        const double b = aspect <= 1 ? radius * aspect : radius;
        referenceArc(plain, cx, cy, a, b, start, end, Qt::black);
        ASSERT_EQ(fast.image(), plain.image())
            << k << ": " << cx << ", " << cy << " r " << radius << " aspect " << aspect << " " << start
            << ".." << end << " w " << width;
    }
}

}  // namespace
}  // namespace zelmor::test
