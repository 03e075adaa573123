// The page composed from strips, titles and lyric blocks, and the tags read back on it.

#include <gtest/gtest.h>

#include "tests/page/page_fixture.h"

namespace zelmor::testing {
namespace {

using PageComposition = PageFixture;

// Page y of the sentinel of each line found on the page, by LineTopTable.
std::vector<int> tops(const Pages& p, int from, int to) {
    std::vector<int> out;
    for (int L = from; L <= to; ++L) out.push_back(p.LineTopTable[static_cast<std::size_t>(L)]);
    return out;
}

TEST_F(PageComposition, StripsFollowTheTopTheSpacingAndEachLinesGap) {
    fill(12);
    score.Header.LineGapTable[3] = 7;  // below line 3
    pages.SayfaYaz(true, true);
    std::vector<int> want;
    for (int k = 0; k < 10; ++k) want.push_back(80 + 41 + 90 * k + (k >= 3 ? 7 : 0));
    EXPECT_EQ(tops(pages, 1, 10), want);
    EXPECT_EQ(pages.LineTopTable[11], 0);
    EXPECT_EQ(pages.PageLineCounts[1], 10);
    // The strip's own drawing sits where its tag says, at the left margin.
    EXPECT_TRUE(isDark(sayfa.pixel(pages.solmarj + 5, 80 + kMarkRow)));
    EXPECT_TRUE(isDark(sayfa.pixel(pages.solmarj + kPreviewWidth - 1, 80 + kMarkRow)));
    EXPECT_FALSE(isDark(sayfa.pixel(pages.solmarj + kPreviewWidth, 80 + kMarkRow)));
    // Line numbers: blue, size 8, 18 above the tag, at x 3.
    ASSERT_EQ(numbersPrinted(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(pagePrints[0].x, 3);
    EXPECT_EQ(pagePrints[0].y, 80 + 41 - 18);
    EXPECT_EQ(pagePrints[0].font.size, 8);
    // Handles: created for every line found, hidden, 2 above the tag.
    ASSERT_EQ(pages.SatırEtiketi.size(), 10u);
    EXPECT_EQ(pages.SatırEtiketi[4].left, kLineHandleLeft);
    EXPECT_EQ(pages.AlanEtiketi[4].left, kAreaHandleLeft);
    EXPECT_EQ(pages.SatırEtiketi[4].top, want[3] - 2);
    EXPECT_FALSE(pages.SatırEtiketi[4].visible);
}

TEST_F(PageComposition, OverlappingStripsAreAndedSoBothDrawingsShow) {
    fill(2);
    pageRecord(1).LineSpacing = 30;
    pages.SayfaYaz(false, true);
    // Strip 2 starts at 110 and lies white over strip 1's drawing at 130.
    EXPECT_TRUE(isDark(sayfa.pixel(300, 80 + kMarkRow)));
    EXPECT_TRUE(isDark(sayfa.pixel(300, 110 + kMarkRow)));
    EXPECT_EQ(tops(pages, 1, 2), (std::vector<int>{121, 151}));
    // The page's background shows through white.
    EXPECT_EQ(sayfa.pixel(300, 100), kPageBackground.rgb());
}

// A line of two elements is drawn down to the zoom canvas's last rows, which its strip
// writes into the first rows of the next line's.
struct LinesReachingDown : PageFixture {
    void drawZoomLine(const LineRecord& line) override {
        PageFixture::drawZoomLine(line);
        if (line.Count == 2) zoom.filledBox(0, 372, kZoomW - 1, 374, Qt::black);
    }
};

// A line the preview holds no strip of shows nothing on the page, as the output prints
// nothing of it: not the last rows of the strip above, drawn again alone over its rows.
TEST_F(LinesReachingDown, ALineWithoutAStripShowsNothingOfTheStripAbove) {
    fill(3);
    score.line(3).Count = 2;
    pages.sayfa_hazırla();
    score.line(5).Count = 1;
    pages.satır_hazırla(5);  // the preview grows past line 4, which gets no strip
    pages.satır_hazırla(3);
    ASSERT_FALSE(pages.previewHasStrip(4));
    ASSERT_TRUE(isDark(önizleme.pixel(300, 3 * 120 + 4)));
    pageRecord(1).LineSpacing = 100;
    pages.SayfaYaz(false, false);
    // Line 3 from 280, line 4 from 380, line 5 from 480.
    for (int y = 380; y < 480; ++y) EXPECT_FALSE(isDark(sayfa.pixel(pages.solmarj + 300, y))) << y;
    EXPECT_TRUE(isDark(sayfa.pixel(pages.solmarj + 300, 480 + kMarkRow)));
    drawn.clear();
    pages.ComposeOutputPage();
    EXPECT_EQ(drawn, (std::vector<int>{1, 1, 2, 1}));
}

TEST_F(PageComposition, TheLastPagesStopAtTheLastLine) {
    fill(kLineCapacity);
    pages.sayfa_hazırla();
    // The default first lines put page 13 at 121..130: it shows 121..126.
    score.CurrentPage = 13;
    pages.SayfaYaz(false, false);
    EXPECT_EQ(pages.PageLineCounts[13], 6);
    EXPECT_EQ(pages.linesOfPage(13).last, kLineCapacity);
    score.CurrentPage = 14;
    pages.SayfaYaz(false, false);
    EXPECT_EQ(pages.PageLineCounts[14], 0);
    // Page 20 starting at 125 shows 125 and 126.
    pageRecord(20).FirstLine = 125;
    score.CurrentPage = 20;
    pages.SayfaYaz(false, false);
    EXPECT_EQ(pages.PageLineCounts[20], 2);
    EXPECT_EQ(numbersPrinted().back(), 126);
}

TEST_F(PageComposition, EveryLineIsFoundBackOnItsPageFromItsTag) {
    fill(kLineCapacity);
    pages.sayfa_hazırla();
    for (int p = 1; p <= 13; ++p) {
        score.CurrentPage = static_cast<std::uint8_t>(p);
        pages.SayfaYaz(false, false);
        const int first = 10 * (p - 1) + 1, last = std::min(first + 9, kLineCapacity);
        for (int L = 1; L <= kLineCapacity; ++L) {
            const int want = L >= first && L <= last ? 121 + 90 * (L - first) : 0;
            EXPECT_EQ(pages.LineTopTable[static_cast<std::size_t>(L)], want) << "page " << p << " line " << L;
        }
        EXPECT_EQ(pages.PageLineCounts[static_cast<std::size_t>(p)], last - first + 1);
        // The tag's pixels arrive on the page as red 223.
        EXPECT_EQ(sayfa.pixel(pages.solmarj, 121), kPageTagColour);
    }
}

TEST_F(PageComposition, NumbersFromOneHundredStartFurtherLeft) {
    fill(110);
    pageRecord(1).FirstLine = 95;
    pageRecord(2).FirstLine = 105;
    pages.SayfaYaz(false, true);
    ASSERT_EQ(numbersPrinted(), (std::vector<int>{95, 96, 97, 98, 99, 100, 101, 102, 103, 104}));
    EXPECT_EQ(pagePrints[4].x, 3);
    EXPECT_EQ(pagePrints[5].x, 1);
}

TEST_F(PageComposition, TheSlidersFollowThePageAndAClampedSliderIsStored) {
    slidersStore = [&](int, int) {
        pageRecord(1).TopY = 60;  // as a slider that can only show 60 would store
    };
    fill(2);
    pages.SayfaYaz(false, true);
    EXPECT_EQ(slidersShown, (std::vector<std::pair<int, int>>{{80, 90}}));
    EXPECT_EQ(pages.LineTopTable[1], 60 + 41);
}

TEST_F(PageComposition, TitlesTakeThePageNumberForTheAsteriskAndSitByTheirLabels) {
    PieceHeader& h = score.Header;
    h.Titles[0].Text.assign("Saba");
    h.Titles[2].Text.assign("Sayfa *");
    h.Titles[3].Text.assign("Sol");
    h.Titles[6].Text.assign("i");  // narrow
    h.Titles[7].Text.assign("Bestekar: Hafız Post *");
    score.CurrentPage = 12;
    pages.pageCaption = "12";
    pages.SayfaYaz(true, true);
    ASSERT_EQ(bandPrints.size(), 9u);
    EXPECT_EQ(bandPrints[2].text, "Sayfa 12");
    EXPECT_EQ(bandPrints[7].text, "Bestekar: Hafız Post 12");
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(bandPrints[static_cast<std::size_t>(i)].x, 0);
        EXPECT_EQ(bandPrints[static_cast<std::size_t>(i)].y, 60 * i);
    }
    auto half = [&](int i, const char* text) {
        CanvasFont f;
        const FontRecord& r = h.Titles[static_cast<std::size_t>(i - 1)].Font;
        f.name = QString::fromStdString(r.FontName.trimmed());
        f.size = r.FontSize;
        f.bold = r.FontBold != 0;
        f.italic = r.FontItalic != 0;
        return static_cast<int>(std::nearbyint(measureTextWidth(f, QString::fromUtf8(text)) / 2.0));
    };
    // Measured with the asterisk still in the text.
    EXPECT_DOUBLE_EQ(pages.BaşlıkEtiketi1[2].left, (704 - half(3, "Sayfa *")) / 2.0);
    EXPECT_EQ(pages.BaşlıkEtiketi1[3].left, pages.solmarj);
    EXPECT_EQ(pages.BaşlıkEtiketi1[6].left, 680);
    EXPECT_EQ(pages.BaşlıkEtiketi1[7].left, 704 - half(8, "Bestekar: Hafız Post *") - 18);
    EXPECT_EQ(pages.BaşlıkEtiketi1[7].top, 50);
    // The band's row of title 1, halved, is ANDed onto the page at the label.
    const int left = static_cast<int>(std::nearbyint(pages.BaşlıkEtiketi1[0].left));
    int ink = 0;
    for (int y = 30; y < 60; ++y)
        for (int x = left; x < left + 60; ++x) ink += isDark(sayfa.pixel(x, y));
    EXPECT_GT(ink, 10);
}

// Ink of the page view and of the output page shrunk to the page's scale (a page pixel
// inked when any of its nine output pixels is), compared over the page right of the
// imprint mark: the page's ink with no output ink within `reach` pixels, and the output's
// solid ink (a block at least half inked) with no page ink within `reach`.
struct InkMismatch {
    int pageOnly = 0, outputOnly = 0, pageInk = 0;
};
InkMismatch compareInk(const Canvas& page, const Canvas& output, int reach) {
    const int w = kPageWidth, h = kPageHeight;
    std::vector<char> pageDark(static_cast<std::size_t>(w * h)), outDark(pageDark.size()),
        outSolid(pageDark.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto at = static_cast<std::size_t>(y * w + x);
            pageDark[at] = qGray(page.pixel(x, y)) < 128;
            int n = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) n += qGray(output.pixel(3 * x + i, 3 * y + j)) < 128;
            outDark[at] = n > 0;
            outSolid[at] = n >= 5;
        }
    auto near = [&](const std::vector<char>& ink, int x, int y) {
        for (int j = std::max(0, y - reach); j <= std::min(h - 1, y + reach); ++j)
            for (int i = std::max(0, x - reach); i <= std::min(w - 1, x + reach); ++i)
                if (ink[static_cast<std::size_t>(j * w + i)]) return true;
        return false;
    };
    InkMismatch m;
    for (int y = 0; y < h; ++y)
        for (int x = 30; x < w; ++x) {
            const auto at = static_cast<std::size_t>(y * w + x);
            m.pageInk += pageDark[at];
            if (pageDark[at] && !near(outDark, x, y)) ++m.pageOnly;
            if (outSolid[at] && !near(pageDark, x, y)) ++m.outputOnly;
        }
    return m;
}

// A title in a large font stands on the page view whole, as the printed page prints it,
// and none reaches into another's place; titles of an ordinary size too.
TEST_F(PageComposition, TitlesOfAnySizeShowAsThePrintedPageShowsThem) {
    PieceHeader& h = score.Header;
    for (auto& b : h.LyricBlocks) b.Page = 0;
    h.Titles[0].Text.assign("Uşşak Peşrev");
    h.Titles[1].Text.assign("Usûl: Düyek");
    h.Titles[3].Text.assign("Sol başlık");
    h.Titles[7].Text.assign("Bestekâr: Tanburi Cemil Bey");
    const struct {
        const char* what;
        int size;
    } cases[] = {{"an ordinary title", 18}, {"a title in 72 points", 72}, {"a title in 120 points", 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FontRecord& f = h.Titles[0].Font;
        f.FontName.assign("DejaVu Sans");
        f.FontSize = static_cast<std::int16_t>(c.size);
        f.FontBold = kTrue;
        pages.SayfaYaz(true, true);
        pages.ComposeOutputPage();
        const InkMismatch m = compareInk(sayfa, baskı, 2);
        EXPECT_GT(m.pageInk, 200);
        EXPECT_EQ(m.pageOnly, 0) << "ink on the page view the printed page does not have";
        EXPECT_EQ(m.outputOnly, 0) << "ink of the printed page missing from the page view";
        // The title's handle covers it.
        const HandleLabel& label = pages.BaşlıkEtiketi1[0];
        EXPECT_GE(label.height, measureTextHeight(canvasFont(f)) / 2);
    }
}

TEST_F(PageComposition, SideTitlesAppearOnPageOneOnly) {
    score.Header.Titles[3].Text.assign("SOL BAŞLIK");
    score.Header.Titles[6].Text.assign("SAĞ BAŞLIK");
    for (int p = 1; p <= 2; ++p) {
        pageRecord(p).TitlePositions[3].Y = 960;
        pageRecord(p).TitlePositions[6].Y = 960;
    }
    auto inkAt960 = [&] {
        int ink = 0;
        for (int y = 960; y < 990; ++y)
            for (int x = 0; x < kPageWidth; ++x) ink += isDark(sayfa.pixel(x, y));
        return ink;
    };
    pages.SayfaYaz(true, true);
    EXPECT_GT(inkAt960(), 50);
    score.CurrentPage = 2;
    pages.pageCaption = "2";
    pages.SayfaYaz(true, false);
    EXPECT_EQ(inkAt960(), 0);
}

TEST_F(PageComposition, ALyricBlockIsDrawnOnlyOnItsPageAtItsPosition) {
    score.Header.LyricBlocks[0].Page = 3;
    score.Header.LyricBlocks[0].Text.assign("Gönül\r\nNe gezersin");
    score.Header.LyricBlockPositions[0] = {100, 700};
    pages.güfte_hazırla(1);
    const QImage& block = pages.GüfteÖnPenceresi[0].image();
    EXPECT_EQ(block.width(), static_cast<int>(std::nearbyint(pages.GüftePenceresi.width() / 2.0)));
    EXPECT_EQ(block.height(), static_cast<int>(std::nearbyint(pages.GüftePenceresi.height() / 2.0)));
    auto ink = [&] {
        int n = 0;
        for (int y = 700; y < 700 + block.height(); ++y)
            for (int x = 100; x < 100 + block.width(); ++x) n += isDark(sayfa.pixel(x, y));
        return n;
    };
    for (int p = 2; p <= 3; ++p) {
        score.CurrentPage = static_cast<std::uint8_t>(p);
        pages.SayfaYaz(false, p == 2);
        if (p == 2) {
            EXPECT_EQ(ink(), 0);
        }
        if (p == 3) {
            EXPECT_GT(ink(), 20);
            EXPECT_EQ(pages.GüfteEtiketi[0].left, 100);
            EXPECT_EQ(pages.GüfteEtiketi[0].top, 700);
        }
    }
}

}  // namespace
}  // namespace zelmor::testing
