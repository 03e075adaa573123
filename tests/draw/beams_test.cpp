/*
 * Tests the drawing of music beams. beamCoverage is checked against a numerical average of
 * clamp(v, 0, 1) over a straight ramp, and smoothBeamPixels against the rows and grey levels it
 * lists for one edge of a beam of thickness t. DrawSmoothBeam's last argument picks the colour
 * scheme used to paint the scratch picture. drawBeam is checked as it lands, ANDed, on the edit
 * canvas, including when a stem end is raised and when the positions are far off.
 */
#include "draw/beams.h"

#include <map>
#include <random>

#include "draw_fixture.h"

namespace zelmor::test {
namespace {

// Grey level of each painted pixel, keyed by (x, y).
std::map<std::pair<int, int>, int> paint(int t, int yön, int x1, int y1, int x2, int y2) {
    // Later pixels at the same (x, y) overwrite earlier ones. The 10000 x 10000 picture keeps
    // every test line inside its bounds.
    std::map<std::pair<int, int>, int> out;
    for (const BeamPixel& p : smoothBeamPixels(t, yön, x1, y1, x2, y2, 10000, 10000))
        out[{p.x, p.y}] = p.grey;
    return out;
}

TEST(BeamCoverage, RulesAreTheExactIntegrals) {
    std::mt19937 rng(7);
    // The range reaches below 0 and above 1, so clamping is exercised on both sides and across the
    // middle.
    std::uniform_real_distribution<float> u(-2.5f, 3.5f);
    for (int n = 0; n < 2000; ++n) {
        const float u0 = u(rng), u1 = u(rng);
        double sum = 0;
        const int steps = 20000;
        // Midpoint rule with 20000 samples: its error on this piecewise-linear integrand stays
        // well under the 2e-4 tolerance.
        for (int s = 0; s < steps; ++s) {
            const double v = u0 + (u1 - u0) * (s + 0.5) / steps;
            sum += std::clamp(v, 0.0, 1.0);
        }
        EXPECT_NEAR(beamCoverage(u0, u1), sum / steps, 2e-4) << u0 << " " << u1;
    }
    // A ramp from 1 down to 0 averages 0.5, and the order of the ends must not matter.
    EXPECT_FLOAT_EQ(beamCoverage(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(beamCoverage(0.5f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(beamCoverage(3, 3), 1);
    EXPECT_FLOAT_EQ(beamCoverage(-1, -1), 0);
}

TEST(SmoothBeam, LevelEdgesMakeABeamExactlyTPixelsThick) {
    // Based at row 10 so that the rows above the line stay inside the picture.
    auto upper = paint(4, 1, 0, 10, 10, 10);
    // 10 columns times 5 rows (8..12): three full rows at 255 on and above the line, two at 0
    // below it.
    EXPECT_EQ(upper.size(), 50u);
    for (int x = 1; x <= 10; ++x) {
        for (int y = 8; y <= 10; ++y) EXPECT_EQ((upper[{x, y}]), 255);
        for (int y = 11; y <= 12; ++y) EXPECT_EQ((upper[{x, y}]), 0);
    }
    // With yön 2 the shade flips: rows 15..16 below the line are full and rows 12..14 are dark.
    auto lower = paint(4, 2, 0, 14, 10, 14);
    EXPECT_EQ(lower.size(), 50u);
    for (int x = 1; x <= 10; ++x) {
        for (int y = 12; y <= 14; ++y) EXPECT_EQ((lower[{x, y}]), 0);
        for (int y = 15; y <= 16; ++y) EXPECT_EQ((lower[{x, y}]), 255);
    }
    // Rows above the picture are not listed.
    EXPECT_EQ(smoothBeamPixels(4, 1, 0, 0, 10, 0, 100, 100).size(), 30u);
}

TEST(SmoothBeam, RowsRoundHalvesToEven) {
    // The listed rows run from 10 - r to 10 + r. For t = 9, r is 4 (4.5 rounded to even); for t =
    // 5, r is 2 (2.5 rounded to even).
    for (auto [t, lo, hi] : {std::tuple{9, -4, 4}, {5, -2, 2}, {2, -1, 1}, {4, -2, 2}}) {
        const auto px = smoothBeamPixels(t, 1, 0, 10, 1, 10, 100, 100);
        ASSERT_EQ(static_cast<int>(px.size()), hi - lo + 1) << t;
        EXPECT_EQ(px.front().y, 10 + lo);
        EXPECT_EQ(px.back().y, 10 + hi);
    }
}

TEST(SmoothBeam, DiagonalCellIsHalfGrey) {
    auto down = paint(2, 1, 0, 5, 10, 15);
    auto downLower = paint(2, 2, 0, 5, 10, 15);
    for (int i = 1; i <= 10; ++i) {
        // At slope 1 the diagonal cell is half covered, and half of 255 lands at 128 for either
        // yön.
        EXPECT_EQ((down[{i, i + 5}]), 128);
        EXPECT_EQ((downLower[{i, i + 5}]), 128);
        EXPECT_EQ((down[{i, i + 6}]), 0);  // below the line: dark for the upper edge
        EXPECT_EQ((downLower[{i, i + 6}]), 255);
    }
    // Rising to the right: based at the end's row.
    auto up = paint(2, 1, 0, 10, 10, 0);
    EXPECT_EQ((up[{1, 10}]), 128);
    EXPECT_EQ((up[{10, 1}]), 128);
}

TEST(SmoothBeam, SteepEdgeOnlyPaintsRowsNearTheColumnsRightSide) {
    auto px = paint(2, 1, 0, 10, 2, 20);  // m = 5: L(1) = 5
    EXPECT_EQ(px.count({1, 12}), 0u);
    EXPECT_EQ(px.count({1, 14}), 1u);
    EXPECT_EQ(px.count({1, 16}), 1u);
    EXPECT_EQ(px.count({1, 17}), 0u);
    // Six listed pixels in all over the two columns; rows such as 12 and 17 fall outside the band.
    EXPECT_EQ(px.size(), 6u);
}

TEST(SmoothBeam, NoSlopeNoPainting) {
    // Ends in reverse order (x2 < x1) paint nothing.
    EXPECT_TRUE(smoothBeamPixels(4, 1, 10, 0, 5, 0, 100, 100).empty());
    // A vertical edge (x1 == x2) has no slope and also paints nothing.
    EXPECT_TRUE(smoothBeamPixels(4, 1, 10, 0, 10, 20, 100, 100).empty());
}

using Beams = DrawFixture;

TEST_F(Beams, ColourSchemesPaintTheScratchPicture) {
    scratch.resize(30, 20);
    DrawSmoothBeam(ctx, 4, 1, 0, 5, 10, 5, 2);
    EXPECT_EQ(rgb(scratch, 3, 6), 0x00ff00u);  // (v, 255, v) with v = 0
    EXPECT_EQ(rgb(scratch, 3, 4), 0xffffffu);
    DrawSmoothBeam(ctx, 4, 1, 0, 5, 10, 5, 3);
    EXPECT_EQ(rgb(scratch, 3, 6), 0x0000ffu);
    DrawSmoothBeam(ctx, 4, 1, 0, 5, 10, 5, 1);
    EXPECT_EQ(rgb(scratch, 3, 6), 0u);
    // The fresh resize means scheme 5 is seen on its own: the whole 30 x 20 picture becomes white.
    scratch.resize(30, 20);
    DrawSmoothBeam(ctx, 4, 1, 0, 5, 10, 5, 5);
    EXPECT_EQ(countColour(scratch.image(), kWhite), 30 * 20);
    // Pixels outside the picture are left out without harm.
    DrawSmoothBeam(ctx, 9, 1, -20, -4, 32000, 19, 0);
}

TEST_F(Beams, LevelBeamLandsOnTheCanvasAsFourBlackRows) {
    // A grey row under the beam shows the beam is ANDed in rather than copied over.
    editCanvas.line(0, 22, 1002, 22, QColor(0x80, 0x80, 0x80));
    drawBeam(ctx, editCanvas, 10, 20, 20, 20, 4, 0);
    // x runs from 10 to 19 and y from 20 to 23, so 10 x 4 = 40 black pixels.
    EXPECT_EQ(findColour(editCanvas.image(), kBlack), QRect(QPoint(10, 20), QPoint(19, 23)));
    EXPECT_EQ(countColour(editCanvas.image(), kBlack), 40);
    EXPECT_EQ(rgb(editCanvas, 9, 22), 0x808080u);  // ANDed: the canvas stays around it
    EXPECT_EQ(scratch.width(), 25);
    EXPECT_EQ(scratch.height(), 19);
    ASSERT_TRUE(scratch.picture().has_value());
    // Raised first stem end.
    editCanvas.clear();
    // A last argument of 3 lifts the whole block three rows, to rows 17..20.
    drawBeam(ctx, editCanvas, 10, 20, 20, 20, 4, 3);
    EXPECT_EQ(findColour(editCanvas.image(), kBlack), QRect(QPoint(10, 17), QPoint(19, 20)));
}

TEST_F(Beams, SlantedBeamsFallAndRise) {
    drawBeam(ctx, editCanvas, 100, 50, 140, 60, 4, 0);  // falls to the right
    EXPECT_EQ(rgb(editCanvas, 101, 52), kBlack);
    EXPECT_EQ(rgb(editCanvas, 139, 62), kBlack);
    EXPECT_EQ(rgb(editCanvas, 101, 60), kWhite);
    EXPECT_EQ(rgb(editCanvas, 139, 50), kWhite);
    const QRect all = findColour(editCanvas.image().copy(100, 50, 40, 14), kWhite);
    EXPECT_FALSE(all.isEmpty());
    editCanvas.clear();
    drawBeam(ctx, editCanvas, 100, 60, 140, 50, 4, 0);  // rises
    EXPECT_EQ(rgb(editCanvas, 101, 62), kBlack);
    EXPECT_EQ(rgb(editCanvas, 139, 52), kBlack);
    EXPECT_EQ(rgb(editCanvas, 139, 60), kWhite);
    // Edge pixels carry grey levels between black and white.
    int greys = 0;
    for (int y = 48; y < 66; ++y)
        for (int x = 100; x < 140; ++x) {
            const int v = qRed(editCanvas.pixel(x, y));
            greys += v > 0 && v < 255;
        }
    EXPECT_GT(greys, 40);
    editCanvas.clear();
    drawBeam(ctx, editCanvas, 100, 60, 100, 50, 4, 0);  // no width: nothing
    // Nothing was drawn, so every pixel of the 1003 x 192 canvas is still white.
    EXPECT_EQ(countColour(editCanvas.image(), kWhite), 1003 * 192);
    // Far beyond any laid-out line (damaged positions): nothing, and no giant scratch.
    scratch.resize(1, 1);
    drawBeam(ctx, editCanvas, 100, 60, 30000, 50, 4, 0);
    drawBeam(ctx, editCanvas, 100, 60, 140, 30000, 4, 0);
    EXPECT_EQ(countColour(editCanvas.image(), kWhite), 1003 * 192);
    EXPECT_EQ(scratch.width(), 1);
}

}  // namespace
}  // namespace zelmor::test
