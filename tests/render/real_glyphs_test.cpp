// The line renderers over the real symbol atlas and glyph table: where the ink of heads
// and accidentals lands, measured against the empty staff of the same canvas.

#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <utility>

#include "draw/drawing_context.h"
#include "model/new_piece.h"
#include "render/line_renderer.h"
#include "tests/render/append_element.h"
#include "tests/support/sample_line.h"

using namespace zelmor;

namespace {

class RealGlyphs : public ::testing::Test, protected SampleRendering {
  protected:
    RealGlyphs() {
        eseratamaları(score, "/nonexistent-program-folder");
        satıratamaları(score.CurrentLine);
    }

    ElementRecord& add(int x, int kind, int value, char stem = 'd', int size = 30) {
        ElementRecord& e = test::appendElement(score.CurrentLine, kind, value, stem, 12);
        e.X = static_cast<std::int16_t>(x);
        e.NoteSize = static_cast<std::uint8_t>(size);
        return e;
    }

    // Draws the line at zoom scale (from the stored X) and keeps the empty staff beside it.
    void drawZoom() {
        LineRecord empty = score.CurrentLine;
        empty.Count = 0;
        renderer.elemyaz4(empty);
        staff = form.ZumPenceresi.image().copy();
        renderer.elemyaz4(score.CurrentLine);
    }
    // Ink the line added to the staff.
    bool ink(int x, int y) const {
        const QImage& img = form.ZumPenceresi.image();
        return qGray(img.pixel(x, y)) < 160 && qGray(staff.pixel(x, y)) >= 160;
    }
    // First and last rows with ink over columns [x1, x2] (INT_MAX, INT_MIN: none).
    std::pair<int, int> rows(int x1, int x2) const {
        int top = INT_MAX, bottom = INT_MIN;
        for (int y = 0; y < staff.height(); ++y)
            for (int x = x1; x <= x2; ++x)
                if (ink(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
        return {top, bottom};
    }

    QImage staff;
};

TEST_F(RealGlyphs, WholeAndHalfNotesAtZoomHaveTheirOpenHeadOnTheNoteLineAtBothSizes) {
    // Kind 13 lies at y 150 on the zoom canvas; the four notes stand 100 edit pixels apart.
    struct Case {
        int value, size, headWidth;
    };
    const Case cases[] = {{1, 30, 31}, {2, 30, 31}, {1, 15, 16}, {2, 15, 16}};
    for (std::size_t k = 0; k < std::size(cases); ++k)
        add(60 + 100 * static_cast<int>(k), 13, cases[k].value, 'p', cases[k].size);
    drawZoom();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(::testing::Message() << "value " << c.value << " size " << c.size);
        const int x = 2 * (60 + 100 * static_cast<int>(k));
        // Rows of the head, away from the stem of a half note at x + 1.
        const auto [top, bottom] = rows(x + 3, x + c.headWidth - 3);
        ASSERT_NE(top, INT_MAX);
        EXPECT_LE(std::abs(top + bottom - 2 * 150), 2);
        EXPECT_LE(bottom - top, c.size == 30 ? 24 : 14);
        EXPECT_FALSE(ink(x + c.headWidth / 2, 150));  // open
        EXPECT_TRUE(ink(x + 1, 150));                 // from the left edge
    }
    // A half note's stem (stem "p": down from x + 1) meets its head.
    for (int y = 150; y <= 150 + 60; ++y)
        EXPECT_LT(qGray(form.ZumPenceresi.image().pixel(2 * 160 + 1, y)), 160) << y;
}

TEST_F(RealGlyphs, AccidentalsStandClearOfTheirNoteAtBothScales) {
    // The signs whose ink used to reach the head: the sharps and the reversed flats.
    const int komas[] = {4, 1, 8, -1, -2, -3, -4, -8, 15};
    int x = 60;
    for (int k : komas) {
        ElementRecord& e = add(x, 13, 4, 'p');
        e.AccidentalKoma = static_cast<std::int16_t>(k);
        x += 60;
    }
    // Edit scale: the edit canvas against its own empty staff.
    {
        const LineRecord line = score.CurrentLine;
        score.CurrentLine.Count = 0;
        drawEdited(renderer, score.CurrentLine);
        const QImage empty = picture1.image().copy();
        score.CurrentLine = line;
        drawEdited(renderer, score.CurrentLine);
        const QImage& img = picture1.image();
        for (int i = 1; i <= score.CurrentLine.Count; ++i) {
            const ElementRecord& e = score.CurrentLine.Elements[i];
            SCOPED_TRACE(::testing::Message() << "edit, komas " << e.AccidentalKoma);
            // The stem of a "p" note runs down from its head's left edge; between it and
            // the sign two columns stay clear over the sign's rows.
            for (int cx = e.X - 2; cx <= e.X - 1; ++cx)
                for (int y = 40; y <= 100; ++y)
                    EXPECT_FALSE(qGray(img.pixel(cx, y)) < 160 && qGray(empty.pixel(cx, y)) >= 160)
                        << cx - e.X << ", " << y;
        }
    }
    drawZoom();
    for (int i = 1; i <= score.CurrentLine.Count; ++i) {
        const ElementRecord& e = score.CurrentLine.Elements[i];
        SCOPED_TRACE(::testing::Message() << "zoom, komas " << e.AccidentalKoma);
        const int nx = 2 * e.X;  // four columns clear before the head and its stem
        for (int cx = nx - 4; cx <= nx - 1; ++cx)
            for (int y = 90; y <= 200; ++y) EXPECT_FALSE(ink(cx, y)) << cx - nx << ", " << y;
    }
}

}  // namespace
