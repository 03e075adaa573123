// Preview strips, their line tags and the overview strip.

#include <gtest/gtest.h>

#include "tests/page/page_fixture.h"

namespace zelmor::testing {
namespace {

struct Cell {
    int dx, dy;
};
constexpr Cell kCells[8] = {{1, 48}, {2, 48}, {1, 55}, {2, 55}, {1, 62}, {2, 62}, {1, 69}, {2, 69}};
constexpr QRgb kRed = 0xffff0000u;

using PreviewStrips = PageFixture;

TEST_F(PreviewStrips, EveryLineCarriesItsTagInExactPixelsAndIsReadBack) {
    fill(kLineCapacity);
    pages.sayfa_hazırla();
    ASSERT_EQ(önizleme.height(), kLineCapacity * 120);
    for (int n = 1; n <= kLineCapacity; ++n) {
        const int y0 = (n - 1) * 120;
        EXPECT_EQ(önizleme.pixel(0, y0 + 41), kRed) << n;
        for (int k = 0; k < 8; ++k) {
            const bool set = n & (1 << k);
            const QRgb c = önizleme.pixel(kCells[k].dx, y0 + kCells[k].dy);
            EXPECT_EQ(c == kRed, set) << "line " << n << " bit " << k;
        }
        EXPECT_EQ(readLineTag(önizleme.image(), 0, y0 + 41, kRed), n);
        // Nothing else of the strip's left edge is pure red.
        for (int y = y0; y < y0 + 120; ++y)
            if (y != y0 + 41) {
                EXPECT_NE(önizleme.pixel(0, y), kRed) << n << " row " << y;
            }
    }
    // The numbers go onto a picture of the preview's rows, beside each strip the preview
    // holds; the preview itself is left as the strips made it.
    const QImage strips = önizleme.image().copy();
    for (const int top : {0, 5 * 120}) {
        SCOPED_TRACE(top);
        Canvas onto(kPreviewWidth, önizleme.height() - top);
        std::vector<PrintedText> prints;
        onto.printLog = &prints;
        pages.markala_önizleme(onto, top);
        const int first = top / 120 + 1;
        ASSERT_EQ(prints.size(), static_cast<std::size_t>(kLineCapacity - first + 1));
        for (int n = first; n <= kLineCapacity; ++n) {
            const PrintedText& t = prints[static_cast<std::size_t>(n - first)];
            EXPECT_EQ(t.text.toInt(), n);
            EXPECT_EQ(t.x, 3);
            EXPECT_EQ(t.y, (n - 1) * 120 + 41 - 30 - top);
            EXPECT_EQ(t.font.size, 12);
        }
    }
    EXPECT_EQ(önizleme.image(), strips);
}

// The lines the preview holds are known as the strips are drawn, not read back from its
// pixels: a line stored past the last one leaves the lines between without strips, and a
// preview drawn again for fewer lines no longer holds the rest.
TEST_F(PreviewStrips, WhichLinesThePreviewHoldsFollowsTheStripsDrawn) {
    fill(6);
    pages.sayfa_hazırla();
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(pages.previewHasStrip(n)) << n;
    EXPECT_FALSE(pages.previewHasStrip(7));
    score.line(9) = score.line(2);
    pages.satır_hazırla(9);
    EXPECT_TRUE(pages.previewHasStrip(9));
    EXPECT_FALSE(pages.previewHasStrip(7));
    EXPECT_FALSE(pages.previewHasStrip(8));
    score.line(9).Count = 0;
    pages.sayfa_hazırla();
    EXPECT_FALSE(pages.previewHasStrip(9));
    EXPECT_TRUE(pages.previewHasStrip(6));
}

TEST_F(PreviewStrips, TheStripIsTheWholeZoomCanvasShrunkTo128Rows) {
    fill(2);
    pages.sayfa_hazırla();
    // Zoom rows 150..152 land on preview row 50 of each strip, across its width.
    for (int n = 1; n <= 2; ++n) {
        const int y = (n - 1) * 120 + kMarkRow;
        EXPECT_TRUE(isDark(önizleme.pixel(5, y)));
        EXPECT_TRUE(isDark(önizleme.pixel(kPreviewWidth - 1, y)));
        EXPECT_FALSE(isDark(önizleme.pixel(300, y - 3)));
        EXPECT_FALSE(isDark(önizleme.pixel(300, y + 3)));
    }
}

TEST_F(PreviewStrips, ATagWithoutBitsIsNoTag) {
    Canvas c(10, 100);
    c.setPixel(0, 10, QColor(255, 0, 0));
    EXPECT_EQ(readLineTag(c.image(), 0, 10, kRed), 0);
    // On the page: a lone sentinel finds nothing and prints nothing.
    sayfa.setPixel(pages.solmarj, 200, QColor(223, 0, 0));
    pages.markala();
    EXPECT_TRUE(pagePrints.empty());
    EXPECT_EQ(pages.PageLineCounts[1], 0);
    EXPECT_TRUE(pages.SatırEtiketi.empty());
}

TEST_F(PreviewStrips, AnEmptyPieceGetsSixEmptyStripsAndSixOutlinedBoxes) {
    pages.sayfa_hazırla();
    EXPECT_EQ(drawn, std::vector<int>(6, 0));
    EXPECT_EQ(önizleme.height(), 6 * 120);
    EXPECT_EQ(Picture6.height(), 5 * 6 + 35);
    const QRgb blue = 0xff0000ffu;
    for (int n = 1; n <= 6; ++n) {
        const int y = 5 * n + 34, left = n % 2 ? 24 : 34;
        EXPECT_EQ(Picture6.pixel(left, y - 11), blue) << n;
        EXPECT_EQ(Picture6.pixel(left + 8, y - 3), blue) << n;
        EXPECT_NE(Picture6.pixel(left + 4, y - 7), blue) << n;
    }
}

TEST_F(PreviewStrips, TheOverviewFillsTheBoxesOfLinesWithElements) {
    score.line(3).Count = 4;
    pages.sayfa_hazırla();
    EXPECT_EQ(Picture6.pixel(28, 5 * 3 + 34 - 7), 0xff0000ffu);  // line 3: odd, left column
    EXPECT_NE(Picture6.pixel(38, 5 * 2 + 34 - 7), 0xff0000ffu);  // line 2 empty
    EXPECT_EQ(drawn.size(), 3u);                                 // up to the last line with elements
}

TEST_F(PreviewStrips, OneStripBeyondThePreviewGrowsItAndKeepsTheOthers) {
    fill(30);
    pages.sayfa_hazırla();
    ASSERT_EQ(önizleme.height(), 3600);
    score.line(40).Count = 2;
    score.CurrentLine.Count = 5;
    pages.satır_hazırla(40);
    EXPECT_EQ(önizleme.height(), 39 * 120 + 120);
    EXPECT_EQ(readLineTag(önizleme.image(), 0, 39 * 120 + 41, kRed), 40);
    EXPECT_EQ(readLineTag(önizleme.image(), 0, 29 * 120 + 41, kRed), 30);
    // Between the old end and the new strip the preview is blank.
    EXPECT_EQ(önizleme.pixel(300, 35 * 120 + kMarkRow), 0xffffffffu);
    // The edited line is not the strip's.
    EXPECT_EQ(score.CurrentLine.Count, 5);
}

// Writing a piece line by line: each stored line adds a strip. The preview's memory
// has room for them, so it grows where it is rather than being copied whole each time.
TEST_F(PreviewStrips, LinesStoredOneByOneGrowThePreviewInPlaceKeepingEveryStrip) {
    fill(30);
    pages.sayfa_hazırla();
    const uchar* memory = önizleme.image().constBits();
    const int overviewHeight = Picture6.height();
    for (int n = 31; n <= 45; ++n) {
        score.line(n).Count = 1;
        pages.satır_hazırla(n);
        pages.KuşBakışı(static_cast<std::uint8_t>(n), true);
        ASSERT_EQ(önizleme.height(), n * 120) << n;
    }
    EXPECT_EQ(önizleme.image().constBits(), memory);
    EXPECT_EQ(Picture6.height(), overviewHeight + 15 * 5);
    for (int n = 1; n <= 45; ++n) {
        EXPECT_EQ(readLineTag(önizleme.image(), 0, (n - 1) * 120 + 41, kRed), n) << n;
        EXPECT_TRUE(isDark(önizleme.pixel(300, (n - 1) * 120 + kMarkRow))) << n;
        EXPECT_EQ(Picture6.pixel(n % 2 ? 28 : 38, 5 * n + 34 - 7), 0xff0000ffu) << n;
    }
    // Rows the strips do not cover in the grown part are the background.
    EXPECT_EQ(önizleme.pixel(300, 44 * 120 + 20), 0xffffffffu);
}

// A copy of the preview taken before it grows (as a widget or an export holds one) is
// a picture of its own: drawing on the grown preview never shows through it.
TEST_F(PreviewStrips, ACopyTakenBeforeTheGrowthKeepsItsPixels) {
    fill(30);
    pages.sayfa_hazırla();
    const QImage copy = önizleme.image();
    score.line(31).Count = 1;
    pages.satır_hazırla(31);
    score.line(1).Count = 0;  // line 1 emptied and redrawn: its strip goes blank
    pages.satır_hazırla(1);
    ASSERT_FALSE(isDark(önizleme.pixel(300, kMarkRow)));
    EXPECT_EQ(copy.height(), 3600);
    EXPECT_TRUE(isDark(copy.pixel(300, kMarkRow)));
}

TEST_F(PreviewStrips, AStripRedrawnAloneCoversTheTopEightRowsOfTheNext) {
    fill(3);
    pages.sayfa_hazırla();
    önizleme.setPixel(100, 120 + 7, Qt::green);
    önizleme.setPixel(100, 120 + 8, Qt::green);
    pages.satır_hazırla(1);
    EXPECT_NE(önizleme.pixel(100, 127), QColor(Qt::green).rgb());
    EXPECT_EQ(önizleme.pixel(100, 128), QColor(Qt::green).rgb());
}

}  // namespace
}  // namespace zelmor::testing
