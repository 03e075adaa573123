/*
 * Tests of Temizle. It wipes the canvas of the current scale, including a picture kept on it, and
 * draws the five staff lines. At edit and zoom scale it also draws the clef. The closing bar is
 * chosen by line.EndBar. Temizle also leaves Beden, font size, pen width, colour, fill style and
 * ElementDrawX set for the drawing that follows. The edit staff lies at y 60..100 in steps of 10,
 * the zoom staff at 120..200 in steps of 20.
 */
#include "draw/staff_frame.h"

#include "draw_fixture.h"

namespace zelmor::test {
namespace {

struct StaffFrame : DrawFixture {
    // Black pixels of column x between rows y0 and y1.
    int blackInColumn(const Canvas& c, int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) n += rgb(c, x, y) == kBlack;
        return n;
    }
};

TEST_F(StaffFrame, EditCanvasStaffClefAndSingleBar) {
    editScale();
    // One line is drawn, kept as a picture, and then a second line is drawn. Temizle must remove
    // both, and the picture as well.
    editCanvas.line(0, 5, 1002, 5);
    editCanvas.keepDrawingAsPicture();
    editCanvas.line(0, 150, 1002, 150);
    line.EndBar = 1;
    Temizle(ctx);
    for (int y : {60, 70, 80, 90, 100}) {
        EXPECT_EQ(rgb(editCanvas, 0, y), kBlack);
        EXPECT_EQ(rgb(editCanvas, 990, y), kBlack);
    }
    EXPECT_EQ(rgb(editCanvas, 500, 65), kWhite);
    EXPECT_EQ(rgb(editCanvas, 500, 5), kWhite);  // the old picture is gone
    EXPECT_EQ(rgb(editCanvas, 500, 150), kWhite);
    EXPECT_FALSE(editCanvas.picture().has_value());
    EXPECT_EQ(placed(editCanvas, 65, 30).topLeft(), QPoint(5, 36));
    // 41 black rows means a bar over the whole staff (rows 60..100). 5 means only the staff lines
    // cross the column. With EndBar 1 the single bar covers columns 1001 and 1002 only.
    EXPECT_EQ(blackInColumn(editCanvas, 1001, 0, 191), 41);
    EXPECT_EQ(blackInColumn(editCanvas, 1002, 0, 191), 41);
    EXPECT_EQ(blackInColumn(editCanvas, 1000, 0, 191), 5);
    EXPECT_EQ(state.Beden, 30);
    EXPECT_EQ(editCanvas.fontSize(), 30);
    EXPECT_EQ(editCanvas.lineWidth(), 1);
    EXPECT_EQ(editCanvas.foreColor(), QColor(Qt::black));
}

TEST_F(StaffFrame, EditCanvasClosingBars) {
    editScale();
    line.EndBar = 2;
    Temizle(ctx);
    // The double bar has a thin part at 996–997 and a thick part at 1001–1002. ElementDrawX is
    // left at the first bar column.
    EXPECT_EQ(state.ElementDrawX, 996);
    for (int x : {996, 997, 1001, 1002}) EXPECT_EQ(blackInColumn(editCanvas, x, 60, 100), 41) << x;
    for (int x : {995, 998, 1000}) EXPECT_EQ(blackInColumn(editCanvas, x, 60, 100), 5) << x;

    line.EndBar = 3;
    Temizle(ctx);
    for (int k = 0; k < 4; ++k) {
        // A dashed bar: black at the first and fifth rows of each 10-row space, white at the
        // seventh.
        EXPECT_EQ(rgb(editCanvas, 1001, 60 + 10 * k + 1), kBlack);
        EXPECT_EQ(rgb(editCanvas, 1001, 60 + 10 * k + 5), kBlack);
        EXPECT_EQ(rgb(editCanvas, 1001, 60 + 10 * k + 7), kWhite);
    }

    line.EndBar = 5;
    Temizle(ctx);
    // The dots sit in the middle of the second and third spaces. 988..990 is black and 991 is
    // white. After them come a thin bar at 993–994 and a thick bar at 998..1002.
    EXPECT_EQ(state.ElementDrawX, 988);
    EXPECT_EQ(rgb(editCanvas, 988, 75), kBlack);  // filled dots
    EXPECT_EQ(rgb(editCanvas, 988, 85), kBlack);
    EXPECT_EQ(rgb(editCanvas, 990, 75), kBlack);
    EXPECT_EQ(rgb(editCanvas, 991, 75), kWhite);
    for (int x : {993, 994, 998, 1000, 1002}) EXPECT_EQ(blackInColumn(editCanvas, x, 60, 100), 41) << x;
    for (int x : {992, 995, 997}) EXPECT_EQ(blackInColumn(editCanvas, x, 60, 100), 5) << x;
    EXPECT_EQ(editCanvas.fillStyle(), FillStyle::Solid);

    // 0, 6 and 7 draw neither a bar nor dots.
    for (int bar : {0, 6, 7}) {
        line.EndBar = static_cast<std::uint8_t>(bar);
        Temizle(ctx);
        EXPECT_EQ(blackInColumn(editCanvas, 1002, 0, 191), 5) << bar;
        EXPECT_EQ(blackInColumn(editCanvas, 988, 60, 100), 5) << bar;
    }
}

TEST_F(StaffFrame, ZoomCanvas) {
    zoomScale();
    Canvas& z = form.ZumPenceresi;
    line.EndBar = 3;
    Temizle(ctx);
    // Staff lines two pixels wide: rows y - 1 and y.
    for (int y : {120, 140, 160, 180, 200}) {
        EXPECT_EQ(rgb(z, 1000, y), kBlack);
        EXPECT_EQ(rgb(z, 1000, y - 1), kBlack);
        EXPECT_EQ(rgb(z, 1000, y + 1), kWhite);
    }
    EXPECT_EQ(placed(z, 65, 60).topLeft(), QPoint(5, 75));
    EXPECT_EQ(state.Beden, 60);
    EXPECT_EQ(z.fontSize(), 60);
    EXPECT_EQ(z.lineWidth(), 2);
    // The dashes cover x W - 1 .. W (2005..2006, with the two-pixel pen 2004..2006).
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rgb(z, 2005, 120 + 20 * k + 5), kBlack);
        EXPECT_EQ(rgb(z, 2004, 120 + 20 * k + 5), kBlack);
        EXPECT_EQ(rgb(z, 2005, 120 + 20 * k + 15), kWhite);
    }
    line.EndBar = 5;
    Temizle(ctx);
    EXPECT_EQ(state.ElementDrawX, 1976);
    EXPECT_EQ(rgb(z, 1976, 150), kBlack);
    EXPECT_EQ(rgb(z, 1980, 150), kBlack);  // radius 4
    EXPECT_EQ(rgb(z, 1982, 150), kWhite);
    EXPECT_EQ(rgb(z, 1986, 150), kBlack);  // thin bar 1986..1987
    EXPECT_EQ(rgb(z, 1990, 150), kWhite);
    EXPECT_EQ(rgb(z, 2000, 150), kBlack);  // thick bar 1996..2006
    // The edit canvas is untouched by zoom drawing.
    EXPECT_EQ(countColour(editCanvas.image(), kWhite), 1003 * 192);
}

TEST_F(StaffFrame, OtherUnitDrawsOnTheZoomCanvasWithoutClef) {
    // Spacing 15 belongs to neither scale. The frame still goes to the zoom canvas with a pen of
    // 2, but without a clef.
    state.hatve = 15;
    state.StaffOriginY = 90;
    state.CanvasWidth = 2006;
    line.EndBar = 5;
    Temizle(ctx);
    EXPECT_TRUE(placed(form.ZumPenceresi, 65, 60).isEmpty());
    EXPECT_EQ(form.ZumPenceresi.lineWidth(), 2);
    EXPECT_EQ(rgb(form.ZumPenceresi, 1000, 90), kBlack);
}

}  // namespace
}  // namespace zelmor::test
