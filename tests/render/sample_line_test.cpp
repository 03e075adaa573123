/*
 * Builds the sample line in a piece set up with a program folder that does not exist, draws it on
 * the edit canvas and then at zoom scale, and checks that the elements stay between the line's
 * start and end, that the zoom picture is about twice the edit one, and that a sixty-element line
 * draws. Pictures are saved as PNG only when ZELMOR_RENDER_PNG_DIR is set.
 */
#include "tests/support/sample_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cstdlib>

#include "draw/drawing_context.h"
#include "model/new_piece.h"
#include "render/line_renderer.h"

using namespace zelmor;

namespace {

class SampleLineTest : public ::testing::Test, protected SampleRendering {
  protected:
    SampleLineTest() {
        eseratamaları(score, "/nonexistent-program-folder");
        buildSampleLine(score.CurrentLine, 30);
    }
    void save(const QImage& image, const char* name) {
        // With the variable unset nothing is written; mkpath makes the folder first when it is
        // missing.
        if (const char* dir = std::getenv("ZELMOR_RENDER_PNG_DIR")) {
            QDir().mkpath(dir);
            image.save(QString(dir) + "/" + name);
        }
    }
};

}  // namespace

TEST_F(SampleLineTest, DrawsAtBothScalesInsideTheCanvases) {
    drawEdited(renderer, score.CurrentLine);
    const LineRecord& l = score.CurrentLine;
    for (int i = 1; i <= l.Count; ++i) {
        EXPECT_GE(l.Elements[i].X, l.StartX) << i;
        EXPECT_LT(l.Elements[i].X, l.EndX) << i;
    }
    save(picture1.image(), "sample_edit.png");
    const QImage edit = picture1.image();
    renderer.elemyaz4(score.CurrentLine);
    save(form.ZumPenceresi.image(), "sample_zoom.png");
    // The zoom picture is the edit picture at twice the size, near enough: most dark
    // pixels of the edit picture have a dark pixel at twice their place.
    int darkEdit = 0, matched = 0;
    for (int y = 0; y < edit.height(); ++y)
        for (int x = 0; x < edit.width(); ++x)
            if (qGray(edit.pixel(x, y)) < 100) {
                ++darkEdit;
                bool hit = false;
                // A dark edit pixel counts as matched if any pixel in a 7 by 7 window around its
                // doubled place is dark: edit (10, 20) searches zoom columns 17 to 23 and rows 37
                // to 43.
                for (int dy = -3; dy <= 3 && !hit; ++dy)
                    for (int dx = -3; dx <= 3 && !hit; ++dx)
                        hit = qGray(form.ZumPenceresi.pixel(2 * x + dx, 2 * y + dy)) < 100;
                matched += hit;
            }
    ASSERT_GT(darkEdit, 1000);
    // With 2000 dark edit pixels, more than 1800 must match.
    EXPECT_GT(matched, darkEdit * 9 / 10);
}

TEST_F(SampleLineTest, AFullLineOfSixtyElements) {
    buildSampleLine(score.CurrentLine, 60);
    ASSERT_EQ(score.CurrentLine.Count, 60);
    drawEdited(renderer, score.CurrentLine);
    renderer.elemyaz4(score.CurrentLine);
    save(picture1.image(), "sample60_edit.png");
    save(form.ZumPenceresi.image(), "sample60_zoom.png");
    EXPECT_EQ(state.hatve, 20);
}
