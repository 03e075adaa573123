// The line renderers with their real drawing primitives over the synthetic atlas of the
// drawing tests: what lands on the canvases, in what the mouse editor keeps, and where.

#include <gtest/gtest.h>

#include "../draw/draw_fixture.h"
#include "model/new_piece.h"
#include "render/line_renderer.h"
#include "tests/render/append_element.h"
#include "tests/support/sample_line.h"

using namespace zelmor;
using namespace zelmor::test;

namespace {

struct LinePictures : DrawFixture {
    LinePictures() {
        eseratamaları(score, "/nonexistent-program-folder");
        satıratamaları(score.CurrentLine);
        score.Header.LyricPlacement = 0;
    }

    ElementRecord& add(int kind, int noteValue = 4, char stem = 'd', int width = 12) {
        return test::appendElement(score.CurrentLine, kind, noteValue, stem, width);
    }

    static int darkPixels(const QImage& img, const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
        return n;
    }

    LineRenderer renderer{ctx};
};

TEST_F(LinePictures, BackgroundPictureHoldsTheLineWithoutItsExpressionTexts) {
    for (int count : {0, 2}) {
        SCOPED_TRACE(count);
        score.CurrentLine.Count = 0;
        for (int i = 0; i < count; ++i) add(12);
        ExpressionRecord& x = score.CurrentLine.Expressions[0];
        x.X = 600, x.Y = 125;
        x.Text.assign("Ağır");
        x.Font = score.Header.Fonts[0];
        x.Font.FontSize = 14;
        drawEdited(renderer, score.CurrentLine);

        const QRect textArea(595, 120, 80, 40);
        const Canvas& c = editCanvas;
        ASSERT_TRUE(c.picture().has_value());
        EXPECT_GT(darkPixels(c.image(), textArea), 20);  // the text is shown
        EXPECT_EQ(darkPixels(*c.picture(), textArea), 0);
        EXPECT_EQ(darkPixels(renderer.canvasImage(), textArea), 0);
        EXPECT_EQ(*c.picture(), renderer.canvasImage());
        EXPECT_GT(darkPixels(*c.picture(), QRect(500, 60, 1, 41)), 4);  // the staff is in it
        EXPECT_EQ(labels[0].text, "A");                                 // and the handle was placed
    }
}

TEST_F(LinePictures, KeyChangeAfterAnAccidentalInParenthesesStandsOnTheStaff) {
    // A note with a bracketed accidental leaves the canvas at the brackets' small font
    // size; the HICAZ signature after it must still take the staff's heights.
    ElementRecord& n = add(13);
    n.AccidentalKoma = -1;
    n.AccidentalInParens = 1;
    add(40, 0).SubCode = 7;
    add(12);
    drawEdited(renderer, score.CurrentLine);
    const int x = score.CurrentLine.Elements[2].X;
    EXPECT_EQ(placed(editCanvas, 119, 30).topLeft(), QPoint(x, 50));  // si -4
    EXPECT_EQ(rgb(editCanvas, x + 13, 45), glyphColour(115, 30));     // do +4
    EXPECT_EQ(rgb(editCanvas, x + 26, 30), glyphColour(115, 30));     // fa +4

    renderer.elemyaz4(score.CurrentLine);
    const Canvas& z = form.ZumPenceresi;
    EXPECT_EQ(placed(z, 119, 60).topLeft(), QPoint(2 * x, 103));
    EXPECT_EQ(rgb(z, 2 * x + 26, 93), glyphColour(115, 60));
    EXPECT_EQ(rgb(z, 2 * x + 52, 63), glyphColour(115, 60));
}

}  // namespace
