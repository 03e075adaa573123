// The strip shrink gives Qt's smooth shrink pixel for pixel: on real zoom lines, on the
// whole preview of a full piece, and on made-up images that reach its corners (noise,
// runs of one colour cut at every offset, odd sizes, many source pixels per output).

#include "page/strip_shrink.h"

#include <gtest/gtest.h>

#include <random>

#include "draw/drawing_context.h"
#include "model/new_piece.h"
#include "page/pages.h"
#include "render/line_renderer.h"
#include "tests/support/quiet_page_host.h"
#include "tests/support/sample_line.h"

namespace zelmor::testing {
namespace {

QImage qtShrink(const QImage& source, int w, int h) {
    return source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// The first differing pixel, or an empty string.
std::string firstDifference(const QImage& got, const QImage& want) {
    if (got.size() != want.size()) return "size";
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if ((got.pixel(x, y) | 0xff000000u) != (want.pixel(x, y) | 0xff000000u))
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + std::to_string(got.pixel(x, y)) + " against " +
                       std::to_string(want.pixel(x, y));
    return {};
}

QImage ours(const QImage& source, int w, int h, bool plainOnly = false) {
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(0xff123456u);
    shrinkInto(source, w, h, out, 0, plainOnly);
    return out;
}

// White paper with blocks of ink of random colours and sizes at random places, and
// a full-width band of black as staff lines are.
QImage paperWithInk(int w, int h, std::mt19937& rng, int blocks) {
    QImage im(w, h, QImage::Format_RGB32);
    im.fill(0xffffffffu);
    std::uniform_int_distribution<int> X(0, w - 1), Y(0, h - 1), size(1, 40), byte(0, 255);
    for (int b = 0; b < blocks; ++b) {
        const QRgb c = qRgb(byte(rng), byte(rng), byte(rng));
        const int x0 = X(rng), y0 = Y(rng), bw = size(rng), bh = size(rng);
        for (int y = y0; y < std::min(h, y0 + bh); ++y)
            for (int x = x0; x < std::min(w, x0 + bw); ++x) im.setPixel(x, y, c);
    }
    for (int y = h / 3; y < h / 3 + 2; ++y)
        for (int x = 0; x < w; ++x) im.setPixel(x, y, 0xff000000u);
    return im;
}

TEST(StripShrink, MadeUpImagesShrinkAsQtShrinksThem) {
    std::mt19937 rng(7);
    struct Case {
        int sw, sh, dw, dh;
    };
    // The strip's own sizes, odd ratios, widths that leave a partial group of eight,
    // and shrinks that read many source pixels per output pixel.
    const Case cases[] = {{2006, 384, 669, 128}, {2006, 384, 333, 100},  {1001, 301, 333, 97},
                          {999, 77, 13, 5},      {500, 500, 37, 19},     {64, 64, 31, 31},
                          {7, 9, 3, 4},          {2006, 384, 1002, 191}, {100, 100, 60, 60}};
    for (const Case& c : cases) {
        for (int kind = 0; kind < 3; ++kind) {
            QImage src;
            if (kind == 0) {
                src = paperWithInk(c.sw, c.sh, rng, 60);
            } else if (kind == 1) {
                src = QImage(c.sw, c.sh, QImage::Format_RGB32);
                std::uniform_int_distribution<std::uint32_t> any;
                for (int y = 0; y < c.sh; ++y)
                    for (int x = 0; x < c.sw; ++x) src.setPixel(x, y, any(rng) | 0xff000000u);
            } else {
                // Vertical stripes of two colours a few pixels wide: runs of one colour
                // that end at every offset inside a group of output pixels.
                src = QImage(c.sw, c.sh, QImage::Format_RGB32);
                for (int y = 0; y < c.sh; ++y)
                    for (int x = 0; x < c.sw; ++x)
                        src.setPixel(x, y, (x / (3 + y % 5)) % 2 ? 0xff000000u : 0xffffffffu);
            }
            const QImage want = qtShrink(src, c.dw, c.dh);
            for (bool plainOnly : {false, true})
                EXPECT_EQ(firstDifference(ours(src, c.dw, c.dh, plainOnly), want), "")
                    << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " kind " << kind << " plain "
                    << plainOnly;
        }
    }
}

TEST(StripShrink, RowsOutsideTheDestinationAreSkipped) {
    std::mt19937 rng(3);
    const QImage src = paperWithInk(2006, 384, rng, 80);
    const QImage want = qtShrink(src, 669, 128);
    for (int top : {-50, 0, 30, 99}) {
        QImage dest(669, 128, QImage::Format_RGB32);
        dest.fill(0xff00ff00u);
        shrinkInto(src, 669, 128, dest, top);
        for (int y = 0; y < 128; ++y) {
            const int sy = y - top;
            for (int x = 0; x < 669; x += 17) {
                const QRgb expected = sy >= 0 && sy < 128 ? want.pixel(x, sy) : 0xff00ff00u;
                ASSERT_EQ(dest.pixel(x, y), expected) << "top " << top << " row " << y << " column " << x;
            }
        }
    }
}

// A piece of 126 real lines: the preview keeps the pixels of Qt's shrink of every
// line's zoom drawing, with the strips overlapping and tagged as before.
TEST(StripShrink, TheWholePreviewOfAFullPieceKeepsQtsPixels) {
    SampleRendering r;
    Score& score = r.score;
    LineRenderer& renderer = r.renderer;
    DrawingForm& form = r.form;
    eseratamaları(score, "/nonexistent-program-folder");
    score.LineTable.assign(kLineCapacity + 1, LineRecord{});
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = score.line(n);
        satıratamaları(line);
        buildSampleLine(line, 1 + (7 * n) % 60);
        drawEdited(renderer, line);
    }
    Canvas sayfa{kPageWidth, kPageHeight, kPageBackground}, önizleme{kPreviewWidth, 720}, overview{66, 656};
    Canvas output{3 * kPageWidth, 3 * kPageHeight}, imprint{10, 87};
    // Keeps every zoom drawing the preview is shrunk from.
    struct KeepingHost : QuietPageHost {
        SampleRendering& r;
        std::vector<QImage> zoomDrawings;
        explicit KeepingHost(SampleRendering& r) : r(r) {}
        void drawZoomLine(const LineRecord& line) override {
            r.renderer.elemyaz4(line);
            zoomDrawings.push_back(r.form.ZumPenceresi.image().copy());
        }
    } host(r);
    std::vector<QImage>& zoomDrawings = host.zoomDrawings;
    Pages pages{score, PageCanvases{sayfa, önizleme, overview, output, form.ZumPenceresi, imprint}, host};
    pages.sayfa_hazırla();
    ASSERT_EQ(zoomDrawings.size(), static_cast<std::size_t>(kLineCapacity));

    Canvas expected{kPreviewWidth, kLineCapacity * kStripSpacing};
    for (int n = 1; n <= kLineCapacity; ++n) {
        const QImage strip =
            qtShrink(zoomDrawings[static_cast<std::size_t>(n - 1)], kPreviewWidth, kStripHeight);
        expected.copyBlit(strip, strip.rect(), QPoint(0, (n - 1) * kStripSpacing));
        writeLineTag(expected, (n - 1) * kStripSpacing, n);
    }
    EXPECT_EQ(firstDifference(önizleme.image(), expected.image()), "");

    // Built again over a scribbled preview of the same size: the strips cover it all.
    önizleme.filledBox(0, 100, kPreviewWidth - 1, 9000, Qt::green);
    pages.sayfa_hazırla();
    EXPECT_EQ(firstDifference(önizleme.image(), expected.image()), "");
}

}  // namespace
}  // namespace zelmor::testing
