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

        // One picture pixel is 15 / 2.72 twips on the paper, the picture shifted 170.1
        // twips to the left of the paper's corner.
        const double perPixel = 15.0 / 2.72 / 1440.0 * dpi, shift = -170.1 / 1440.0 * dpi;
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
