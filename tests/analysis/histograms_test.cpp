/*
 * Checks the two histogram pictures drawn from a PitchCensus: note counts per pitch index, and
 * each index's share of the total ticks. Graf_HazırlaAdet and Graf_HazırlaSüre prepare a frame
 * with its grid and title, and Graf_Ciz draws both pictures in one call, given an ahenk shift and
 * a decimal separator. Pixels are read through the fixture's masked at(), and printed texts
 * through each canvas's print log, which records text, position and font.
 */
#include "analysis/histograms.h"

#include <gtest/gtest.h>

#include "tests/analysis/analysis_fixture.h"

namespace zelmor {
namespace {

using test::at;
using test::rgb;

const QRgb kRed = rgb(255, 0, 0);
const QRgb kWhite = rgb(255, 255, 255);

// Bundles both canvases with their logs, so one Graf_Ciz call can be checked on either picture.
struct Pictures {
    Canvas adet{kHistogramWidth, kHistogramHeight};
    Canvas süre{kHistogramWidth, kHistogramHeight};
    std::vector<PrintedText> adetText, süreText;
    Pictures() {
        adet.printLog = &adetText;
        süre.printLog = &süreText;
    }
    void draw(const PitchCensus& c, int shift = 0, QChar sep = QChar('.')) {
        // Clearing first makes each log hold one draw's texts: the title at 0, then the labels.
        adetText.clear();
        süreText.clear();
        Graf_Ciz(c, shift, adet, süre, sep);
    }
};

bool redInColumn(const Canvas& c, int x) {
    for (int y = 0; y < c.height(); ++y)
        if (at(c, x, y) == kRed) return true;
    return false;
}

// Counts the columns holding any red; each bar is three columns wide, so 6 means two bars.
int redColumns(const Canvas& c) {
    int n = 0;
    for (int x = 0; x < c.width(); ++x) n += redInColumn(c, x);
    return n;
}

TEST(HistogramFrame, GridLinesHaveTheirColourAndTop) {
    Canvas c(kHistogramWidth, kHistogramHeight);
    Graf_HazırlaAdet(c);
    struct Row {
        int q;
        QRgb colour;
        int top;
    };
    const QRgb blue = rgb(0, 0, 255), cyan = rgb(0, 255, 255), green = rgb(0, 255, 0);
    // Grid index 62 is the natural position an octave above 9.
    for (const Row& r : {Row{62, blue, 0}, Row{63, cyan, 10}, Row{64, green, 20}, Row{65, green, 20},
                         Row{66, cyan, 10}, Row{67, cyan, 10}, Row{70, cyan, 10}, Row{71, blue, 0},
                         Row{74, green, 20}, Row{75, cyan, 10}, Row{79, cyan, 10}, Row{175, green, 20}}) {
        SCOPED_TRACE(r.q);
        // Grid index q sits at x = 6q - 55: q 62 gives 317.
        const int x = 6 * r.q - 55;
        EXPECT_EQ(gridLineX(r.q), x);
        EXPECT_EQ(at(c, x, r.top), r.colour);
        EXPECT_EQ(at(c, x, kHistogramHeight - 1), r.colour);
        if (r.top > 0) {
            EXPECT_EQ(at(c, x, r.top - 1), kWhite);
        }
        // The column beside the line is white, so each grid line is one pixel wide.
        EXPECT_EQ(at(c, x + 1, 200), kWhite);
    }
}

TEST(HistogramFrame, TitlesArePrintedAtFiveFive) {
    Canvas adet(kHistogramWidth, kHistogramHeight), süre(kHistogramWidth, kHistogramHeight);
    std::vector<PrintedText> a, s;
    adet.printLog = &a;
    süre.printLog = &s;
    Graf_HazırlaAdet(adet);
    Graf_HazırlaSüre(süre);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(a[0].text, QString::fromUtf8("Perde / Adet histogramı"));
    EXPECT_EQ(s[0].text, QString::fromUtf8("Perde / % Süre histogramı"));
    EXPECT_EQ(a[0].x, 5);
    EXPECT_EQ(a[0].y, 5);
}

TEST(HistogramBars, ExtremeIndexesStandAtBothEdges) {
    PitchCensus c;
    // The expected columns fit a left column of 1060 - 6 × (index + shift): index 11 gives 994 and
    // index 176 gives 4, so higher indexes stand further left.
    c.PitchNoteCounts[11] = 1000;
    c.PitchNoteCounts[176] = 1000;
    Pictures p;
    p.draw(c);
    for (int x : {994, 995, 996, 4, 5, 6}) {
        SCOPED_TRACE(x);
        // The tallest bar is 232 pixels: its top is 19 below the top edge.
        EXPECT_EQ(at(p.adet, x, kHistogramHeight - 1), kRed);
        // Bars end on the bottom row, so a bar of h pixels starts at row 251 - h.
        EXPECT_EQ(at(p.adet, x, 19), kRed);
        EXPECT_NE(at(p.adet, x, 18), kRed);
    }
    EXPECT_EQ(redColumns(p.adet), 6);
}

TEST(HistogramBars, HeightsFollowTheLargestCount) {
    PitchCensus c;
    c.PitchNoteCounts[100] = 1000;  // x0 = 460
    c.PitchNoteCounts[120] = 2000;  // x0 = 340, the tallest
    c.PitchNoteCounts[5] = 5000;    // outside the bar range: no bar, no effect on the scale
    Pictures p;
    p.draw(c);
    EXPECT_EQ(at(p.adet, 340, 19), kRed);
    // Heights scale to the largest count: 1000 of 2000 gives 232 / 2 = 116 pixels, so the top row
    // is 251 - 116 = 135.
    EXPECT_EQ(at(p.adet, 460, 251 - 116), kRed);
    EXPECT_NE(at(p.adet, 460, 251 - 117), kRed);
    EXPECT_EQ(redColumns(p.adet), 6);
}

TEST(HistogramBars, CountLabelsStartLeftOfTheRightColumnByTheirWidth) {
    struct Row {
        std::int32_t count;
        int offset;
    };
    // Offsets follow the digits: 7, 10 and 14 for one, two and three digits, and none from four
    // digits on. 462 is the bar's right column, and the label row is 10 above the bar top at 19.
    for (const Row& r : {Row{1, 7}, Row{9, 7}, Row{10, 10}, Row{99, 10}, Row{100, 14}, Row{999, 14},
                         Row{1000, 0}, Row{40000, 0}}) {
        SCOPED_TRACE(r.count);
        PitchCensus c;
        c.PitchNoteCounts[100] = r.count;
        Pictures p;
        p.draw(c);
        ASSERT_EQ(p.adetText.size(), 2u);  // the title, then the label
        const PrintedText& label = p.adetText[1];
        EXPECT_EQ(label.text, QStringLiteral(" ") + QString::number(r.count));
        EXPECT_EQ(label.x, 462 - r.offset);
        EXPECT_EQ(label.y, 19 - 10);
    }
}

// Bars stand 6 pixels apart: the labels of neighbours of like height are printed in a
// face smaller than the titles' and never on top of each other, on both pictures.
TEST(HistogramBars, LabelsOfNeighbouringBarsDoNotOverlap) {
    struct Row {
        const char* what;
        std::vector<std::int32_t> counts;  // of pitch indexes 100, 101, ...
    };
    const Row rows[] = {{"five equal counts", {12, 12, 12, 12, 12}},
                        {"the largest two side by side", {40, 40, 3}},
                        {"counts of one, two and three digits", {7, 70, 700, 69, 8}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PitchCensus c;
        for (std::size_t i = 0; i < r.counts.size(); ++i) {
            c.PitchNoteCounts[100 + i] = r.counts[i];
            // Four ticks per note make each duration share follow the counts, so both pictures get
            // labels at the same places.
            c.PitchTickSums[100 + i] = 4 * r.counts[i];
            c.TotalTicks += 4 * r.counts[i];
        }
        Pictures p;
        p.draw(c);
        for (const auto* log : {&p.adetText, &p.süreText}) {
            ASSERT_EQ(log->size(), r.counts.size() + 1);
            const PrintedText& title = (*log)[0];
            std::vector<QRectF> boxes;
            for (std::size_t i = 1; i < log->size(); ++i) {
                const PrintedText& t = (*log)[i];
                EXPECT_LT(t.font.size, title.font.size);
                const QRectF box(t.x, t.y, measureTextWidth(t.font, t.text), measureTextHeight(t.font));
                EXPECT_GE(box.top(), 0);
                EXPECT_LE(box.bottom(), kHistogramHeight);
                // Each label's box is compared with every earlier one in the same picture.
                for (const QRectF& other : boxes) EXPECT_FALSE(other.intersects(box)) << t.text.toStdString();
                boxes.push_back(box);
            }
        }
    }
}

TEST(HistogramBars, AhenkShiftMovesOnlyTheCountBars) {
    PitchCensus c;
    c.PitchNoteCounts[100] = 3;
    c.PitchTickSums[100] = 96;
    c.LowestPitchIndex = c.HighestPitchIndex = 100;
    c.TotalTicks = 96;
    Pictures p;
    for (int shift : {0, 1, 9, -9, 52, -52}) {
        SCOPED_TRACE(shift);
        p.draw(c, shift);
        // Index 100 at shift s stands at 1060 - 6 × (100 + s); the duration picture ignores the
        // shift and stays at 460..462.
        const int x0 = 460 - 6 * shift;
        EXPECT_EQ(barLeftColumn(100, shift), x0);
        for (int x = x0; x <= x0 + 2; ++x) EXPECT_EQ(at(p.adet, x, 240), kRed);
        EXPECT_NE(at(p.adet, x0 - 1, 240), kRed);
        EXPECT_NE(at(p.adet, x0 + 3, 240), kRed);
        for (int x = 460; x <= 462; ++x) EXPECT_EQ(at(p.süre, x, 240), kRed);
        EXPECT_EQ(redColumns(p.süre), 3);
    }
}

TEST(HistogramBars, BarsPushedOffThePictureAreLeftOut) {
    PitchCensus c;
    c.PitchNoteCounts[11] = 4;
    c.PitchNoteCounts[176] = 4;
    Pictures p;
    // At shift -52 only index 176 stays inside the picture, and at 52 only index 11; each case
    // keeps three red columns.
    p.draw(c, -52);  // index 11 lands at x 1306
    EXPECT_EQ(redColumns(p.adet), 3);
    p.draw(c, 52);  // index 176 lands at x -1250
    EXPECT_EQ(redColumns(p.adet), 3);
}

TEST(HistogramBars, DurationSharesAreLabelledInPercent) {
    struct Row {
        int ticks100, ticks120;
        const char* label100;
        const char* label120;
        int top120;
        QChar sep;
    };
    // Shares scale to the largest: 96 of 128 is 75% and 32 is 25%, and 232 × 25 / 75 = 77 pixels
    // puts the 120 bar's top at 174. For the other rows, 12.5 / 87.5 of 232 is 33, so the top is
    // at 218.
    for (const Row& r :
         {Row{96, 32, "%75.", "%25.", 174, QChar('.')}, Row{112, 16, "%87.5", "%12.5", 218, QChar('.')},
          Row{112, 16, "%87,5", "%12,5", 218, QChar(',')}}) {
        SCOPED_TRACE(r.label120);
        PitchCensus c;
        c.PitchTickSums[100] = r.ticks100;
        c.PitchTickSums[120] = r.ticks120;
        c.PitchNoteCounts[100] = c.PitchNoteCounts[120] = 1;
        c.LowestPitchIndex = 100;
        c.HighestPitchIndex = 120;
        c.TotalTicks = r.ticks100 + r.ticks120;
        Pictures p;
        p.draw(c, 0, r.sep);
        ASSERT_EQ(p.süreText.size(), 3u);
        // Ascending pitch index: 100 first.
        EXPECT_EQ(p.süreText[1].text, QString::fromUtf8(r.label100));
        EXPECT_EQ(p.süreText[2].text, QString::fromUtf8(r.label120));
        // The share label takes the three-digit offset of 14.
        EXPECT_EQ(p.süreText[1].x, 462 - 14);
        EXPECT_NEAR(p.süreText[1].y, 19 - 10, 1e-3);
        EXPECT_EQ(at(p.süre, 460, 40), kRed);
        EXPECT_EQ(at(p.süre, 340, r.top120), kRed);
        EXPECT_NE(at(p.süre, 340, r.top120 - 1), kRed);
    }
}

TEST(HistogramBars, NoTicksDrawsNoDurationBars) {
    PitchCensus c;
    c.PitchNoteCounts[100] = 2;  // notes without ticks
    c.LowestPitchIndex = c.HighestPitchIndex = 100;
    Pictures p;
    p.draw(c);
    // Counts still draw; with TotalTicks at zero the duration picture keeps only its title.
    EXPECT_EQ(redColumns(p.adet), 3);
    EXPECT_EQ(redColumns(p.süre), 0);
    EXPECT_EQ(p.süreText.size(), 1u);
}

TEST(HistogramText, ShareTextFollowsThePattern) {
    struct Row {
        double v;
        const char* text;
    };
    // One decimal, rounded. A whole number keeps its point with no digit after it and a zero
    // integer part is left out, so 0.04 gives only the point; 9.96 rounds up to 10.
    for (const Row& r : {Row{25, "25."}, Row{12.5, "12.5"}, Row{100, "100."}, Row{0.5, ".5"}, Row{0.04, "."},
                         Row{33.333, "33.3"}, Row{66.66, "66.7"}, Row{9.96, "10."}})
        EXPECT_EQ(durationShareText(r.v, QChar('.')), QString::fromLatin1(r.text)) << r.v;
}

TEST(HistogramText, PerdeRulerNamesThePerdesFromLowToHigh) {
    // The ruler is one text whose blanks set each name's place; the test fixes its length and both
    // ends.
    const QString t = perdeRulerText();
    EXPECT_EQ(t.size(), 232);
    EXPECT_TRUE(t.startsWith(QString(11, QChar(' ')) + QString::fromUtf8("K.Dügh      K.Pus")));
    EXPECT_TRUE(t.endsWith(QStringLiteral("   T.Acem   T.Gerd")));
}

}  // namespace
}  // namespace zelmor
