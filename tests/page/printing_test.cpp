// The output page printed through the print system into a PDF file, rasterised by an
// independent tool and compared with the output page block by block.

#include "platform/printing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <utility>

#include "tests/page/page_fixture.h"

namespace zelmor::testing {
namespace {

using Printing = PageFixture;

double meanGray(const QImage& img, QRectF r) {
    const QRect px = r.toAlignedRect().intersected(img.rect());
    if (px.isEmpty()) return 255;
    double sum = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x) sum += qGray(img.pixel(x, y));
    return sum / (px.width() * px.height());
}

// How the printer comes to the page: as the program makes it for the default printer
// (Qt's own margins on a machine without one), with a printer's typical margins, and
// with none. The page lands from the paper's corner in every case.
struct PrinterSetUp {
    const char* name;
    std::optional<QMarginsF> marginsMm;  // none: the printer's own layout
};

TEST_F(Printing, APrintedPageShowsTheOutputPageFromThePapersCorner) {
    const QString tool = QStandardPaths::findExecutable("pdftoppm");
    ASSERT_FALSE(tool.isEmpty()) << "pdftoppm (poppler-utils) is needed to read the printed page";
    fill(10);
    score.Header.Titles[0].Text.assign("HİCAZ PEŞREV");
    pages.SayfaYaz(true, true);
    pages.ComposeOutputPage();
    // A black frame round the picture: an edge clipped or moved on the paper shows.
    QImage out = baskı.image().copy();
    {
        QPainter frame(&out);
        frame.setPen(Qt::NoPen);
        frame.setBrush(Qt::black);
        const int t = 24;
        frame.drawRect(0, 0, out.width(), t);
        frame.drawRect(0, out.height() - t, out.width(), t);
        frame.drawRect(0, 0, t, out.height());
        frame.drawRect(out.width() - t, 0, t, out.height());
    }

    const PrinterSetUp setUps[] = {{"the default printer as the program makes it", std::nullopt},
                                   {"a printer with 6.35 mm margins", QMarginsF(6.35, 6.35, 6.35, 6.35)},
                                   {"no margins", QMarginsF(0, 0, 0, 0)}};
    for (const PrinterSetUp& setUp : setUps) {
        SCOPED_TRACE(setUp.name);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("page.pdf");
        std::unique_ptr<QPrinter> printer = makePrinter(QPrinterInfo::defaultPrinter());
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageSize(QPageSize(QPageSize::A4));
        if (setUp.marginsMm) printer->setPageMargins(*setUp.marginsMm, QPageLayout::Millimeter);
        ASSERT_EQ(printPicture(out, *printer), "");

        const int dpi = 100;
        ASSERT_EQ(QProcess::execute(tool, {"-r", QString::number(dpi), "-gray", "-png", "-singlefile", pdf,
                                           dir.filePath("page")}),
                  0);
        const QImage raster(dir.filePath("page.png"));
        ASSERT_FALSE(raster.isNull());
        // A4 at 100 dpi.
        EXPECT_NEAR(raster.width(), 827, 1);
        EXPECT_NEAR(raster.height(), 1170, 1);

        // One picture pixel is 15 / 2.72 twips on the paper, the picture centred across it.
        const double perPixel = 15.0 / 2.72 / 1440.0 * dpi,
                     shift = (raster.width() - out.width() * perPixel) / 2;
        const int block = 48;
        double diff = 0, worst = 0;
        int blocks = 0, inked = 0;
        // Blocks to the picture's last row and column, the frame included.
        for (int by = 0; by < out.height(); by += block)
            for (int bx = 0; bx < out.width(); bx += block) {
                const int bw = std::min(block, out.width() - bx), bh = std::min(block, out.height() - by);
                if (bw < 12 || bh < 12) continue;
                const QRectF onPaper(shift + bx * perPixel, by * perPixel, bw * perPixel, bh * perPixel);
                if (onPaper.left() < 0 || onPaper.right() > raster.width()) continue;
                const double b = meanGray(raster, onPaper.adjusted(1, 1, -1, -1));
                // Compare the inner part of the block with the same part of the picture.
                const double ai = meanGray(
                    out, QRectF(bx + 1 / perPixel, by + 1 / perPixel, bw - 2 / perPixel, bh - 2 / perPixel));
                diff += std::abs(ai - b);
                worst = std::max(worst, std::abs(ai - b));
                ++blocks;
                inked += ai < 240;
            }
        ASSERT_GT(blocks, 1500);
        EXPECT_GT(inked, 50);  // the comparison covers the drawing, not only white paper
        EXPECT_LT(diff / blocks, 2.0);
        EXPECT_LT(worst, 45.0);
        // The frame's bottom and right edges are on the paper, black, with white beyond.
        const double bottom = out.height() * perPixel, right = shift + out.width() * perPixel;
        EXPECT_LT(meanGray(raster, QRectF(100, bottom - 6, 500, 4)), 60);
        EXPECT_GT(meanGray(raster, QRectF(100, bottom + 3, 500, 4)), 240);
        EXPECT_LT(meanGray(raster, QRectF(right - 6, 100, 4, 800)), 60);
        EXPECT_GT(meanGray(raster, QRectF(right + 3, 100, 4, 800)), 240);
        // The top edge starts at the paper's top.
        EXPECT_LT(meanGray(raster, QRectF(100, 0, 500, 4)), 60);
    }
}

// The longest run of ink along each row of the rows given, as (first column, last column)
// of the widest: on a page of music lines, where the staves begin and end.
std::pair<int, int> widestInkRun(const QImage& picture, int top, int bottom) {
    const QImage img = picture.convertToFormat(QImage::Format_Grayscale8);
    std::pair<int, int> widest{0, -1};
    for (int y = top; y <= bottom; ++y) {
        const uchar* row = img.constScanLine(y);
        int start = -1;
        for (int x = 0; x <= img.width(); ++x) {
            const bool ink = x < img.width() && row[x] < 160;
            if (ink && start < 0) start = x;
            if (!ink && start >= 0) {
                if (x - 1 - start > widest.second - widest.first) widest = {start, x - 1};
                start = -1;
            }
        }
    }
    return widest;
}

// The music lines keep equal margins on the paper, wide enough for a printer that cannot
// print its outer 4 mm, whatever margins the printer brings.
TEST_F(Printing, ThePrintedStavesHaveEqualMarginsLeftAndRight) {
    const QString tool = QStandardPaths::findExecutable("pdftoppm");
    ASSERT_FALSE(tool.isEmpty()) << "pdftoppm (poppler-utils) is needed to read the printed page";
    fill(10);
    pages.SayfaYaz(true, true);
    pages.ComposeOutputPage();
    const QImage& out = baskı.image();
    // On the output page itself, the lines' margins are equal.
    const auto [pictureLeft, pictureRight] = widestInkRun(out, 0, out.height() - 1);
    ASSERT_GT(pictureRight - pictureLeft, out.width() / 2);
    EXPECT_NEAR(pictureLeft, out.width() - 1 - pictureRight, 8);

    const std::optional<QMarginsF> margins[] = {std::nullopt, QMarginsF(6.35, 6.35, 6.35, 6.35),
                                                QMarginsF(4, 4, 4, 4), QMarginsF(0, 0, 0, 0)};
    for (const std::optional<QMarginsF>& m : margins) {
        SCOPED_TRACE(m ? m->left() : -1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("page.pdf");
        std::unique_ptr<QPrinter> printer = makePrinter(QPrinterInfo::defaultPrinter());
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageSize(QPageSize(QPageSize::A4));
        if (m) printer->setPageMargins(*m, QPageLayout::Millimeter);
        ASSERT_EQ(printPicture(out, *printer), "");
        const int dpi = 200;
        ASSERT_EQ(QProcess::execute(tool, {"-r", QString::number(dpi), "-gray", "-png", "-singlefile", pdf,
                                           dir.filePath("page")}),
                  0);
        const QImage raster(dir.filePath("page.png"));
        ASSERT_FALSE(raster.isNull());
        const auto [left, right] = widestInkRun(raster, 0, raster.height() - 1);
        ASSERT_GT(right - left, raster.width() / 2);
        const double mmPerDot = 25.4 / dpi;
        const double leftMm = left * mmPerDot, rightMm = (raster.width() - 1 - right) * mmPerDot;
        EXPECT_NEAR(leftMm, rightMm, 1.0) << "left " << leftMm << " mm, right " << rightMm << " mm";
        EXPECT_GT(leftMm, 5.0);
        EXPECT_GT(rightMm, 5.0);
    }
}

TEST_F(Printing, AnEmptyPictureOrAnUnusablePrinterPrintsNothing) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QTemporaryDir dir;
    printer.setOutputFileName(dir.filePath("none.pdf"));
    EXPECT_NE(printPicture(QImage(), printer), "");
    // A PDF that cannot be created is a failure, not a printed page.
    printer.setOutputFileName(dir.filePath("no/such/folder/x.pdf"));
    EXPECT_NE(printPicture(baskı.image(), printer), "");
}

}  // namespace
}  // namespace zelmor::testing
