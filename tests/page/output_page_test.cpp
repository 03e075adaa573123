// The output page at three times page scale, and the export file names.

#include <gtest/gtest.h>

#include "tests/page/page_fixture.h"

namespace zelmor::testing {
namespace {

struct OutputPage : PageFixture {
    OutputPage() {
        // A new piece's six empty lyric blocks all belong to page 1; here they belong nowhere.
        for (auto& b : score.Header.LyricBlocks) b.Page = 0;
    }
    // Rows of the output page that are dark at column x.
    std::vector<int> darkRows(int x, int from, int to) {
        std::vector<int> out;
        for (int y = from; y < to; ++y)
            if (isDark(baskı.pixel(x, y))) out.push_back(y);
        return out;
    }
    std::vector<std::string> printed() {
        std::vector<std::string> out;
        for (const auto& t : outputPrints) out.push_back(t.text.toStdString());
        return out;
    }
    std::vector<int> range(int from, int count) {
        std::vector<int> out;
        for (int k = 0; k < count; ++k) out.push_back(from + k);
        return out;
    }
};

TEST_F(OutputPage, IsWhiteAndHoldsTheLinesDrawnAgainAtThreeTimesScale) {
    fill(12);
    pages.SayfaYaz(true, true);
    drawn.clear();
    pages.ComposeOutputPage();
    EXPECT_EQ(baskı.width(), 2112);
    EXPECT_EQ(baskı.height(), 3018);
    EXPECT_EQ(baskı.pixel(5, 5), 0xffffffffu);
    EXPECT_EQ(drawn.size(), 10u);
    // Nothing but the nine titles is printed: no line numbers.
    EXPECT_EQ(outputPrints.size(), 9u);
    // Line L's zoom rows 150..152 at 3 × top + 270 (L − 1) + 150, from x 3 × solmarj.
    for (int L = 1; L <= 10; ++L)
        EXPECT_EQ(darkRows(100, 240 + 270 * (L - 1), 240 + 270 * L), range(390 + 270 * (L - 1), 3)) << L;
    EXPECT_TRUE(isDark(baskı.pixel(54 + 2005, 390)));
    EXPECT_FALSE(isDark(baskı.pixel(54 + 2006, 390)));
    EXPECT_FALSE(isDark(baskı.pixel(53, 390)));
    // No red tags: the lines were drawn anew, not copied from the strips.
    for (int y = 0; y < 3018; ++y) EXPECT_NE(baskı.pixel(54, y), 0xffff0000u);
}

TEST_F(OutputPage, PageOnePrintsAllTitlesAndOtherPagesTheCentredThree) {
    PieceHeader& h = score.Header;
    h.Titles[0].Text.assign("  Uşşak Peşrev  ");
    h.Titles[2].Text.assign("Sayfa *");
    h.Titles[3].Text.assign("Sol *");
    h.Titles[7].Text.assign("Sağ *");
    pages.pageCaption = "1";
    pages.ComposeOutputPage();
    EXPECT_EQ(printed(),
              (std::vector<std::string>{"Uşşak Peşrev", "", "Sayfa 1", "Sol *", "", "", "", "Sağ *", ""}));
    const double Wo = 2112;
    auto width = [&](int i, const char* text) {
        CanvasFont f = outputPrints[static_cast<std::size_t>(i - 1)].font;
        return measureTextWidth(f, QString::fromUtf8(text));
    };
    EXPECT_FLOAT_EQ(outputPrints[0].x, static_cast<float>((Wo - width(1, "Uşşak Peşrev")) / 2));
    EXPECT_EQ(outputPrints[0].y, 3 * 30);
    EXPECT_EQ(outputPrints[0].font.size, 24 * 1.5);
    EXPECT_TRUE(outputPrints[0].font.bold);
    EXPECT_EQ(outputPrints[3].x, 3 * pages.solmarj);
    EXPECT_FLOAT_EQ(outputPrints[7].x, static_cast<float>(Wo - width(8, "Sağ *") - 3 * pages.solmarj));
    EXPECT_EQ(outputPrints[7].y, 3 * 50);

    outputPrints.clear();
    score.CurrentPage = 12;
    pages.pageCaption = "12";
    pages.ComposeOutputPage();
    EXPECT_EQ(printed(), (std::vector<std::string>{"Uşşak Peşrev", "", "Sayfa 12"}));
}

// The output page holds the lines the page view shows, each in its place: every line
// that has a strip, an emptied one in the middle as its empty staff (on every page), and
// none that the page shows nothing for.
TEST_F(OutputPage, TheLinesAreThoseThePageViewShows) {
    fill(kLineCapacity);
    pages.sayfa_hazırla();
    score.line(64).Count = 0;  // its notes moved away: the strip shows its empty staff
    pages.satır_hazırla(64);
    score.CurrentPage = 7;
    drawn.clear();
    pages.ComposeOutputPage();
    EXPECT_EQ(drawn, (std::vector<int>{1, 1, 1, 0, 1, 1, 1, 1, 1, 1}));  // 61..70
    // The line after the empty one keeps its place: 3 × (top + 4 spacings) + 150.
    EXPECT_EQ(darkRows(100, 240 + 270 * 4, 240 + 270 * 5), range(240 + 270 * 4 + 150, 3));
    drawn.clear();
    pageRecord(20).FirstLine = 120;
    score.line(123).Count = 0;
    pages.satır_hazırla(123);
    drawn.clear();
    score.CurrentPage = 20;
    pages.ComposeOutputPage();
    EXPECT_EQ(drawn, (std::vector<int>{1, 1, 1, 0, 1, 1, 1}));
}

TEST_F(OutputPage, ALineThePageShowsNothingForIsNotPrinted) {
    fill(3);
    pages.sayfa_hazırla();  // strips for lines 1..3 only
    drawn.clear();
    pages.ComposeOutputPage();
    EXPECT_EQ(drawn, (std::vector<int>{1, 1, 1}));
    // A line stored far below: the preview grows to it, the lines between have no strip.
    score.line(15).Count = 1;
    pages.satır_hazırla(15);
    drawn.clear();
    score.CurrentPage = 2;  // lines 11..20
    pages.ComposeOutputPage();
    EXPECT_EQ(drawn, (std::vector<int>{1}));
    // Line 15 in its place on the page: the fifth line of it.
    EXPECT_EQ(darkRows(100, 240 + 270 * 4, 240 + 270 * 5), range(240 + 270 * 4 + 150, 3));
    EXPECT_TRUE(darkRows(100, 240, 240 + 270 * 4).empty());
}

TEST_F(OutputPage, ThePrintScaleStretchesHeightsOnly) {
    fill(2);
    pages.sayfa_hazırla();
    struct Case {
        float scale;
        int line1First, lineRows, imprintTop, imprintRows;
    };
    // 448 rows of copy become 403, 448 and 493; the imprint's 87 become 78, 87 and 96.
    const Case cases[] = {
        {0.9f, 240 + 135, 3, 240 + 104, 78},  // shrinking ANDs rows together: none is lost
        {1.0f, 240 + 150, 3, 240 + 116, 87},
        {1.1f, 240 + 166, 3, 240 + 128, 96},
    };
    for (const Case& c : cases) {
        pages.PrintScale = c.scale;
        pages.ComposeOutputPage();
        EXPECT_EQ(darkRows(100, 240, 510), range(c.line1First, c.lineRows)) << c.scale;
        // Line 2 starts where it does at any scale.
        EXPECT_EQ(darkRows(100, 510, 780), range(c.line1First + 270, c.lineRows)) << c.scale;
        EXPECT_TRUE(isDark(baskı.pixel(54 + 2005, c.line1First))) << c.scale;
        EXPECT_FALSE(isDark(baskı.pixel(54 + 2006, c.line1First))) << c.scale;
        EXPECT_EQ(darkRows(47, 0, 3018), range(c.imprintTop, c.imprintRows)) << c.scale;
    }
}

TEST_F(OutputPage, LyricBlocksArePrintedLineByLineOnTheirPage) {
    score.Header.LyricBlocks[4].Page = 1;
    score.Header.LyricBlocks[4].Text.assign("Birinci dize\r\nİkinci dize");
    score.Header.LyricBlockPositions[4] = {50, 900};
    pages.ComposeOutputPage();
    ASSERT_EQ(outputPrints.size(), 9u + 2u);
    const PrintedText& a = outputPrints[9];
    const PrintedText& b = outputPrints[10];
    EXPECT_EQ(a.text, QString::fromUtf8("Birinci dize"));
    EXPECT_EQ(b.text, QString::fromUtf8("İkinci dize"));
    EXPECT_EQ(a.x, 150);
    EXPECT_EQ(b.x, 150);
    EXPECT_EQ(a.y, 2700);
    EXPECT_EQ(b.y, 2700 + measureTextHeight(a.font));
    EXPECT_EQ(a.font.size, 24 * 1.5);
    score.CurrentPage = 2;
    outputPrints.clear();
    pages.ComposeOutputPage();
    EXPECT_EQ(outputPrints.size(), 3u);
}

TEST_F(OutputPage, TheWarningSoundPlaysWhenTheSettingAsksForIt) {
    pages.ComposeOutputPage();
    EXPECT_TRUE(beeps.empty());
    soundsOn = true;
    pages.ComposeOutputPage();
    EXPECT_EQ(beeps, (std::vector<std::string>{"880 1320 15000"}));
}

TEST(ExportFileName, IsTheTrimmedNameThePageAndTheExtensionInTheSameFolder) {
    struct Case {
        const char* name;
        int page;
        const char* ext;
        const char* want;
    };
    const Case cases[] = {
        {"  Hicaz Şarkı  ", 12, ".jpg", "Hicaz Şarkı_12.jpg"},
        {"", 1, ".bmp", "_1.bmp"},
        {"../../etc/x", 3, ".jpg", ".._.._etc_x_3.jpg"},
        {"a\\b", 20, ".bmp", "a_b_20.bmp"},
        {"..", 2, ".jpg", ".._2.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(exportFileName(c.name, c.page, c.ext), c.want) << c.name;
}

}  // namespace
}  // namespace zelmor::testing
