// The page view's commands on the records: buttons, boundary shifts, gaps, handles,
// sliders and the page click.

#include <gtest/gtest.h>

#include "tests/page/page_fixture.h"

namespace zelmor::testing {
namespace {

struct PageNavigation : PageFixture {
    PageNavigation() {
        fill(kLineCapacity);
        pages.SayfaYaz(true, true);
    }
    std::vector<int> firstLines() {
        std::vector<int> out;
        for (int p = 1; p <= 20; ++p) out.push_back(pageRecord(p).FirstLine);
        return out;
    }
};

TEST_F(PageNavigation, TheButtonsFollowThePageAndTheLinesFoundOnIt) {
    struct Case {
        int page;
        PageButtons want;
    };
    const Case cases[] = {
        {1, {false, true, true, true}},
        {2, {true, true, true, true}},
        {13, {true, true, true, false}},  // the next page would start at 131
        {20, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        pages.turnPage(c.page);
        EXPECT_EQ(pages.ButonDüzenle(), c.want) << "page " << c.page;
    }
    // A page on which two lines are found cannot give one away; with three it can.
    pages.turnPage(1);
    pageRecord(2).FirstLine = 3;
    pages.SayfaYaz(false, false);
    EXPECT_FALSE(pages.ButonDüzenle().giveLine);
    pageRecord(2).FirstLine = 4;
    pages.SayfaYaz(false, false);
    EXPECT_TRUE(pages.ButonDüzenle().giveLine);
}

TEST_F(PageNavigation, TakingALineShiftsEveryLaterPage) {
    pages.turnPage(3);
    pageRecord(3).LineSpacing = 80;  // eleven lines fit
    pages.but_Satır_Geri_Click();
    EXPECT_EQ(pages.linesOfPage(3).first, 21);
    EXPECT_EQ(pages.linesOfPage(3).last, 31);
    EXPECT_EQ(pages.linesOfPage(4).first, 32);
    EXPECT_EQ(pages.linesOfPage(4).last, 41);
    EXPECT_EQ(pages.linesOfPage(5).first, 42);
    EXPECT_EQ(pages.PageLineCounts[3], 11);
    pages.but_Satır_İleri_Click();
    pages.but_Satır_İleri_Click();
    EXPECT_EQ(pages.linesOfPage(3).last, 29);
    EXPECT_EQ(pageRecord(20).FirstLine, 190);
    EXPECT_EQ(pageRecord(2).FirstLine, 11);  // earlier pages keep theirs
}

TEST_F(PageNavigation, FirstLinesSaturateAtTheEndsOfTheirByte) {
    for (int p = 2; p <= 20; ++p) pageRecord(p).FirstLine = static_cast<std::uint8_t>(236 + p - 1);
    pages.turnPage(1);
    for (int k = 0; k < 10; ++k) pages.but_Satır_Geri_Click();
    EXPECT_EQ(pageRecord(20).FirstLine, 255);
    EXPECT_EQ(pageRecord(19).FirstLine, 255);
    EXPECT_EQ(pageRecord(10).FirstLine, 255);
    EXPECT_EQ(pageRecord(9).FirstLine, 254);
    for (int p = 2; p <= 20; ++p) pageRecord(p).FirstLine = static_cast<std::uint8_t>(p);
    for (int k = 0; k < 5; ++k) pages.but_Satır_İleri_Click();
    EXPECT_EQ(pageRecord(2).FirstLine, 1);
    EXPECT_EQ(pageRecord(6).FirstLine, 1);
    EXPECT_EQ(pageRecord(7).FirstLine, 2);
}

TEST_F(PageNavigation, ALineHandleMovesItsLineAloneAndAnAreaHandleEverythingBelow) {
    const auto before = pages.LineTopTable;
    pages.dragLine(5, 10);
    EXPECT_EQ(score.Header.LineGapTable[4], 10);
    EXPECT_EQ(score.Header.LineGapTable[5], -10);
    EXPECT_EQ(pages.LineTopTable[5], before[5] + 10);
    EXPECT_EQ(pages.LineTopTable[6], before[6]);
    pages.dragArea(5, 10);
    EXPECT_EQ(score.Header.LineGapTable[4], 20);
    for (int L = 5; L <= 10; ++L) EXPECT_EQ(pages.LineTopTable[L], before[L] + 10 + (L == 5 ? 10 : 0)) << L;
    EXPECT_EQ(pages.LineTopTable[4], before[4]);
    // Handles are put back at their line's tag by the composition.
    EXPECT_EQ(pages.SatırEtiketi[5].top, pages.LineTopTable[5] - 2);
    // Fractions of a pixel round half to even.
    pages.dragArea(7, 0.5);
    // The 0.5 drag rounds to 0; the 1.5 drag then rounds to 2 on top of it.
    EXPECT_EQ(score.Header.LineGapTable[6], 0);
    pages.dragArea(7, 1.5);
    EXPECT_EQ(score.Header.LineGapTable[6], 2);
}

TEST_F(PageNavigation, EşitleRemovesTheGapsOfThePageOnly) {
    pages.turnPage(2);
    score.Header.LineGapTable[10] = 33;  // below line 10, the last of page 1
    pages.dragLine(13, 12);
    pages.dragArea(15, -4);
    pages.dragArea(20, 9);  // below line 19, still on the page
    pages.But_TamSayfa_Click();
    for (int L = 11; L <= 20; ++L) EXPECT_EQ(score.Header.LineGapTable[L], 0) << L;
    EXPECT_EQ(score.Header.LineGapTable[10], 33);
    // With no gaps left, the tops fall 90 apart starting at 121.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(pages.LineTopTable[11 + k], 80 + 41 + 90 * k);
}

// Title and lyric numbers are one-based and the arrays are zero-based: title 2 is index 1 and
// lyric block 3 is index 2. The drag changes only the current page's record, so page 1's title
// stays at 50.
TEST_F(PageNavigation, TitleAndLyricHandlesStoreTheirRoundedPlace) {
    pages.turnPage(2);
    pages.dragTitle(2, 7);
    EXPECT_EQ(pageRecord(2).TitlePositions[1].Y, 57);
    EXPECT_EQ(pageRecord(1).TitlePositions[1].Y, 50);
    EXPECT_EQ(pages.BaşlıkEtiketi1[1].top, 57);
    // Page 2 prints titles 1 to 3 only: title 5 has no handle here and stays put.
    EXPECT_TRUE(pages.BaşlıkEtiketi1[2].visible);
    EXPECT_FALSE(pages.BaşlıkEtiketi1[4].visible);
    const std::int16_t title5 = pageRecord(2).TitlePositions[4].Y;
    pages.dragTitle(5, 20);
    EXPECT_EQ(pageRecord(2).TitlePositions[4].Y, title5);
    score.Header.LyricBlocks[2].Page = 2;
    pages.dragLyric(3, -5, 12);
    EXPECT_EQ(score.Header.LyricBlockPositions[2].X, 60 - 5);
    EXPECT_EQ(score.Header.LyricBlockPositions[2].Y, 976 + 12);
    // A block of another page is not on this one: it has no handle here and stays put.
    const PointXY block4 = score.Header.LyricBlockPositions[3];
    EXPECT_FALSE(pages.GüfteEtiketi[3].visible);
    EXPECT_TRUE(pages.GüfteEtiketi[2].visible);
    pages.dragLyric(4, 10, -300);
    EXPECT_EQ(score.Header.LyricBlockPositions[3], block4);
}

TEST_F(PageNavigation, MarkajShowsTheHandlesOfThePageButItsFirstLine) {
    score.Header.LyricBlocks[1].Page = 2;
    pages.turnPage(2);
    pages.but_markaj_Click();
    EXPECT_TRUE(pages.handlesShown());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pages.BaşlıkEtiketi1[static_cast<std::size_t>(i)].border, i < 3) << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pages.GüfteEtiketi[static_cast<std::size_t>(i)].border, i == 1) << i;
    EXPECT_FALSE(pages.SatırEtiketi[11].visible);
    for (int n = 12; n <= 20; ++n)
        EXPECT_TRUE(pages.SatırEtiketi[n].visible && pages.AlanEtiketi[n].visible) << n;
    // Dragging keeps them shown.
    pages.dragArea(14, 3);
    EXPECT_TRUE(pages.SatırEtiketi[14].visible);
    // A second click hides the handles again.
    pages.but_markaj_Click();
    EXPECT_FALSE(pages.handlesShown());
    for (int n = 12; n <= 20; ++n) EXPECT_FALSE(pages.SatırEtiketi[n].visible) << n;
}

TEST_F(PageNavigation, TurningAPageHidesTheHandlesAndKeepsOnlyItsOwnLines) {
    pages.but_markaj_Click();
    pages.turnPage(2);
    EXPECT_EQ(score.CurrentPage, 2);
    EXPECT_EQ(pages.pageCaption, "2");
    EXPECT_FALSE(pages.handlesShown());
    std::vector<int> lines;
    for (const auto& [n, h] : pages.SatırEtiketi) {
        lines.push_back(n);
        EXPECT_FALSE(h.visible);
    }
    EXPECT_EQ(lines, (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    EXPECT_EQ(pages.LineTopTable[1], 0);
}

TEST_F(PageNavigation, TheSlidersSetTopAndSpacing) {
    pages.SeviyeSürgüsü_Change(100);
    EXPECT_EQ(pageRecord(1).TopY, 100);
    EXPECT_EQ(pages.LineTopTable[1], 141);
    pages.SıklıkSürgüsü_Change(60);
    EXPECT_EQ(pageRecord(1).LineSpacing, 60);
    EXPECT_EQ(pages.LineTopTable[2], 201);
}

// A value the sliders cannot show is stored as the nearest they show, as the page records
// of a file are settled: a spacing under 50 would pile the lines up, one over 255 wrap.
TEST_F(PageNavigation, TheSlidersStoreOnlyValuesTheyShow) {
    // The level is stored within 0..500 and the spacing within 50..255: for example -5 is stored
    // as 0 and 300 as 255.
    struct Case {
        bool level;
        int value, stored;
    };
    const Case cases[] = {
        {true, -5, 0},   {true, 500, 500},  {true, 901, 500},  {false, 10, 50},
        {false, 50, 50}, {false, 255, 255}, {false, 300, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level ? "level " : "spacing ") + std::to_string(c.value));
        if (c.level) {
            pages.SeviyeSürgüsü_Change(c.value);
            EXPECT_EQ(pageRecord(1).TopY, c.stored);
        } else {
            pages.SıklıkSürgüsü_Change(c.value);
            EXPECT_EQ(pageRecord(1).LineSpacing, c.stored);
        }
    }
}

TEST_F(PageNavigation, AClickFindsTheLineWhoseTagIsJustAboveIt) {
    const int t = pages.LineTopTable[3];
    struct Case {
        int y, line;
    };
    const Case cases[] = {{t - 1, 0}, {t, 3}, {t + 34, 3}, {t + 35, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(pages.sayfa_MouseDown(c.y), c.line) << c.y;
        EXPECT_EQ(pages.kendi, c.line);
    }
}

}  // namespace
}  // namespace zelmor::testing
