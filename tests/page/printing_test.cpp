// The output page printed through the print system into a PDF file, rasterised by an
// independent tool and compared with the output page block by block.

#include "platform/printing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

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

TEST_F(Printing, APrintedPageShowsTheOutputPageOnThePaper) {
    const QString tool = QStandardPaths::findExecutable("pdftoppm");
    ASSERT_FALSE(tool.isEmpty()) << "pdftoppm (poppler-utils) is needed to read the printed page";
    fill(10);
    score.Header.Titles[0].Text.assign("HİCAZ PEŞREV");
    pages.SayfaYaz(true, true);
    pages.ComposeOutputPage();

    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    ASSERT_EQ(printPicture(baskı.image(), printer), "");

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
    // twips to the left.
    const double perPixel = 15.0 / 2.72 / 1440.0 * dpi, shift = -170.1 / 1440.0 * dpi;
    const QImage& out = baskı.image();
    const int block = 48;
    double diff = 0, worst = 0;
    int blocks = 0, inked = 0;
    for (int by = 0; by + block <= out.height(); by += block)
        for (int bx = 0; bx + block <= out.width(); bx += block) {
            const QRectF onPaper(shift + bx * perPixel, by * perPixel, block * perPixel, block * perPixel);
            if (onPaper.left() < 0 || onPaper.right() > raster.width()) continue;
            const double b = meanGray(raster, onPaper.adjusted(1, 1, -1, -1));
            // Compare the inner part of the block with the same part of the picture.
            const double ai = meanGray(out, QRectF(bx + 1 / perPixel, by + 1 / perPixel, block - 2 / perPixel,
                                                   block - 2 / perPixel));
            diff += std::abs(ai - b);
            worst = std::max(worst, std::abs(ai - b));
            ++blocks;
            inked += ai < 240;
        }
    ASSERT_GT(blocks, 1500);
    EXPECT_GT(inked, 50);  // the comparison covers the drawing, not only white paper
    EXPECT_LT(diff / blocks, 2.0);
    EXPECT_LT(worst, 45.0);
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
