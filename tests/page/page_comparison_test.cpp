// The comparison of the page view's page with its output page, on made-up pages: what
// counts as ink on each side, and how far apart the same ink may land.

#include "tests/support/page_comparison.h"

#include <gtest/gtest.h>

#include <functional>

#include "draw/canvas.h"
#include "page/pages.h"

namespace zelmor::testing {
namespace {

struct Pair {
    Canvas page{kPageWidth, kPageHeight, kPageBackground};
    Canvas output{3 * kPageWidth, 3 * kPageHeight};

    Pair() { output.clear(); }
    // A black bar on the page, and the same bar three times as large on the output,
    // moved by (dx, dy) page pixels.
    void bar(int x, int y, int w, int h, int dx = 0, int dy = 0) {
        page.filledBox(x, y, x + w - 1, y + h - 1, Qt::black);
        const int ox = 3 * (x + dx), oy = 3 * (y + dy);
        output.filledBox(ox, oy, ox + 3 * w - 1, oy + 3 * h - 1, Qt::black);
    }
};

TEST(PageComparison, CountsInkThatLandsApartAndNothingTheOtherSideCannotHave) {
    struct Case {
        const char* name;
        std::function<void(Pair&)> draw;
        std::vector<QRect> ignored;
        int pageOnly, outputOnly;
    };
    const Case cases[] = {
        {"the same bar", [](Pair& p) { p.bar(100, 200, 10, 3); }, {}, 0, 0},
        {"the output's two pixels lower", [](Pair& p) { p.bar(100, 200, 10, 3, 0, 2); }, {}, 0, 0},
        {"the output's two pixels left", [](Pair& p) { p.bar(100, 200, 10, 3, -2, 0); }, {}, 0, 0},
        // Three rows of the bar find nothing near them on either side.
        {"the output's five pixels lower", [](Pair& p) { p.bar(100, 200, 10, 3, 0, 5); }, {}, 30, 30},
        {"a bar only on the page",
         [](Pair& p) { p.page.filledBox(300, 400, 309, 400, Qt::black); },
         {},
         10,
         0},
        {"one dark pixel of an output block, pale on the page",
         [](Pair& p) {
             // The strips' average of one black pixel in nine, ANDed onto the paper.
             p.page.setPixel(50, 60, QColor::fromRgb(qRgb(227, 227, 227) & kPageBackground.rgb()));
             p.output.setPixel(151, 181, Qt::black);
         },
         {},
         0,
         0},
        {"the page view's line number and line tag",
         [](Pair& p) {
             p.page.setForeColor(QColor(0, 0, 255));
             p.page.setFontSize(8);
             p.page.moveTo(3, 80);
             p.page.print(QStringLiteral("12"));
             p.page.setPixel(18, 120, QColor::fromRgb(kPageTagColour));
             p.page.setPixel(19, 127, QColor::fromRgb(kPageTagColour));
         },
         {},
         0,
         0},
        {"the imprint mark beside the lines",
         [](Pair& p) { p.output.filledBox(42, 400, 51, 486, Qt::black); },
         {QRect(14, 133, 4, 30)},
         0,
         0},
        {"the imprint mark where the page has none",
         [](Pair& p) { p.output.filledBox(42, 400, 51, 486, Qt::black); },
         {},
         0,
         4 * 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p;
        c.draw(p);
        const PageInkDifference d = comparePageWithOutput(p.page.image(), p.output.image(), c.ignored);
        EXPECT_EQ(d.pageOnly, c.pageOnly) << d.describe();
        EXPECT_EQ(d.outputOnly, c.outputOnly) << d.describe();
        EXPECT_EQ(d.box.isEmpty(), d.mismatched() == 0);
    }
}

}  // namespace
}  // namespace zelmor::testing
