// The pictures the program carries besides the atlas: sizes, and the parts that code reads
// back from them (the pen-palette strips, the slur-layer colour keys).

#include <gtest/gtest.h>

#include <QImage>

#include "data/resources.h"

namespace zelmor {
namespace {

bool hasInk(const QImage& img, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100) return true;
    return false;
}

TEST(ProgramPictures, HaveTheirSizes) {
    struct Case {
        const char* name;
        QImage image;
        QSize size;
    };
    const Case cases[] = {{"tool palette", toolPalettePicture(), QSize(484, 319)},
                          {"element palette", elementPalettePicture(), QSize(169, 33)},
                          {"imprint mark", imprintMark(), QSize(10, 87)},
                          {"icon", programIcon(), QSize(64, 64)},
                          {"logo", programLogo(), QSize(81, 81)}};
    for (const Case& c : cases) {
        ASSERT_FALSE(c.image.isNull()) << c.name;
        EXPECT_EQ(c.image.size(), c.size) << c.name;
    }
    EXPECT_TRUE(hasInk(imprintMark(), QRect(0, 0, 10, 87)));
}

TEST(ProgramPictures, PenPaletteCellsShowTheirSymbols) {
    const QImage palette = toolPalettePicture();
    // Strip 0 at (1, 168): six note values on top (30 pixels each), rests, the signature
    // cell and the bar-repeat sign below; strip 1 at (1, 244): thirteen accidentals on top.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(hasInk(palette, QRect(1 + 30 * i + 3, 168 + 2, 24, 32))) << "note cell " << i;
        EXPECT_TRUE(hasInk(palette, QRect(1 + 30 * i + 3, 168 + 39, 24, 28))) << "rest cell " << i;
    }
    EXPECT_TRUE(hasInk(palette, QRect(1 + 182, 168 + 38, 26, 13)));  // DNM
    EXPECT_TRUE(hasInk(palette, QRect(1 + 182, 168 + 54, 26, 14)));  // USL
    EXPECT_TRUE(hasInk(palette, QRect(1 + 212, 168 + 38, 28, 30)));  // bar-repeat sign
    const int accidentalLeft[13] = {1, 23, 42, 61, 81, 99, 118, 136, 155, 174, 193, 213, 231};
    const int accidentalRight[13] = {22, 41, 60, 80, 98, 117, 135, 154, 173, 192, 212, 230, 249};
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE(hasInk(
            palette, QRect(1 + accidentalLeft[i], 244 + 1, accidentalRight[i] - accidentalLeft[i] - 1, 34)))
            << "accidental cell " << i;
    const int lowerLeft[8] = {1, 39, 67, 99, 127, 158, 183, 217};
    const int lowerRight[8] = {38, 66, 98, 126, 157, 182, 216, 249};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(hasInk(palette, QRect(1 + lowerLeft[i], 244 + 38, lowerRight[i] - lowerLeft[i], 31)))
            << "lower cell " << i;
}

TEST(ProgramPictures, SlurLayerKeysCarryExactlyTheirColours) {
    const QImage palette = elementPalettePicture();
    struct Key {
        int left, right;
        QRgb colour;
    };
    const Key keys[] = {{34, 41, qRgb(0, 255, 0)},
                        {42, 50, qRgb(0, 0, 255)},
                        {51, 58, qRgb(192, 192, 192)},
                        {59, 66, qRgb(0, 255, 255)}};
    for (const Key& k : keys)
        for (int y = 8; y <= 15; ++y)
            for (int x = k.left; x <= k.right; ++x)
                ASSERT_EQ(palette.pixel(x, y), k.colour) << x << ", " << y;
    // Nowhere else in the slur cell does a key colour appear, so a press on the arc or the
    // background chooses no layer.
    for (int y = 0; y <= 15; ++y)
        for (int x = 34; x <= 66; ++x) {
            if (y >= 8) continue;
            for (const Key& k : keys) EXPECT_NE(palette.pixel(x, y), k.colour) << x << ", " << y;
        }
    // Yellow cells, blue grid.
    EXPECT_EQ(palette.pixel(5, 3), qRgb(255, 255, 0));
    EXPECT_EQ(palette.pixel(16, 5), qRgb(0, 0, 255));
    EXPECT_EQ(palette.pixel(100, 16), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace zelmor
