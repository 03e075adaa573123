// Starts the program under an X server, makes a piece of many lines with titles and
// lyric blocks, saves it, opens it again through the File menu as a user would (timing
// the open until page 1 is shown), and photographs the page view of pages 1 and 2 with
// the handles shown, the preview, the exported JPEG of page 1, page 1 printed into a PDF
// and rasterised beside the output page, and a new piece's page 1 made after it.
// Usage: page_screenshots OUTDIR [LINES]

#include <QElapsedTimer>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/page_view.h"
#include "platform/printing.h"
#include "tests/app/app_fixture.h"
#include "tests/app/screenshot_run.h"

// Page 1 printed as the page command prints it, into a PDF (A4, the printer's default
// margins), rasterised by pdftoppm and set beside the output page, both at 100 dpi.
void printedBesideOutput(zelmor::ARAYUZ& w, const QString& out) {
    const QImage& page = w.canvases().baskı_penceresi.image();
    std::unique_ptr<QPrinter> printer = zelmor::makePrinter(QPrinterInfo::defaultPrinter());
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(out + "/printed_page1.pdf");
    printer->setPageSize(QPageSize(QPageSize::A4));
    const std::string error = zelmor::printPicture(page, *printer);
    if (!error.empty()) std::printf("print: %s\n", error.c_str());
    QProcess::execute(
        "pdftoppm", {"-r", "100", "-png", "-singlefile", out + "/printed_page1.pdf", out + "/printed_page1"});
    const QImage printed(out + "/printed_page1.png");
    // The output page at the printed scale, from the paper's corner less 170.1 twips.
    const double perPixel = 15.0 / 2.72 / 1440.0 * 100;
    const QImage scaled =
        page.scaled(static_cast<int>(page.width() * perPixel), static_cast<int>(page.height() * perPixel),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage both(printed.width() * 2 + 20, printed.height(), QImage::Format_RGB32);
    both.fill(QColor(120, 120, 120));
    QPainter p(&both);
    p.drawImage(0, 0, printed);
    QImage paper(printed.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter onPaper(&paper);
        onPaper.drawImage(QPointF(-170.1 / 1440.0 * 100, 0), scaled);
    }
    p.drawImage(printed.width() + 20, 0, paper);
    p.end();
    both.save(out + "/printed_beside_output.png");
}

int main(int argc, char** argv) {
    zelmor::testing::ScreenshotRun run(argc, argv);
    const int lines = argc > 2 ? std::atoi(argv[2]) : 45;
    run.dialogs.echo = true;
    if (!run.start()) return 1;
    run.splash().close();
    zelmor::Program& program = run.program();
    zelmor::ARAYUZ& w = run.window();
    const QString& out = run.out();
    run.dialogs.piecePath = run.pieceFile("hicaz.EVD");
    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    zelmor::testing::fillPiece(w, program.score, lines);
    // The lyrics of the piece on its last page, under its last lines.
    const int lastPage = (lines - 1) / 10 + 1;
    program.score.Header.LyricBlocks[2].Page = static_cast<std::uint8_t>(lastPage);
    program.score.Header.LyricBlocks[2].Text.assign(
        "Hicranla yık olmayan dil ler de gönül\r\nEy gönül sen de sabret\r\nBir gün olur ağlarsan");
    program.score.Header.LyricBlockPositions[2] = {
        120, static_cast<std::int16_t>(80 + 90 * ((lines - 1) % 10 + 1) + 40)};
    w.session().saveFile();
    QTimer::singleShot(300, [&, lastPage] {
        QElapsedTimer t;
        t.start();
        w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
        QApplication::processEvents();
        std::printf("open to page 1 shown: %lld ms (%d lines)\n", static_cast<long long>(t.elapsed()), lines);
        QTimer::singleShot(500, [&, lastPage] {
            run.shoot("page1.png");
            w.canvases().sayfa.image().save(out + "/page1_canvas.png");
            w.findChild<QPushButton*>("but_markaj")->click();
            w.findChild<QPushButton*>("but_sonrakisayfa")->click();
            w.findChild<QPushButton*>("but_markaj")->click();
            QTimer::singleShot(500, [&, lastPage] {
                run.shoot("page2_handles.png");
                for (int k = 2; k < lastPage; ++k) w.findChild<QPushButton*>("but_sonrakisayfa")->click();
                w.canvases().sayfa.image().save(out + "/last_page_canvas.png");
                for (int k = 1; k < lastPage; ++k) w.findChild<QPushButton*>("but_öncekisayfa")->click();
                // The export lands beside the piece; read back, small enough to look at.
                w.findChild<QPushButton*>("but_JPG")->click();
                const QImage jpg(QString::fromStdString(program.exportFolder()) + "/hicaz_1.jpg");
                std::printf("exported JPEG: %d x %d\n", jpg.width(), jpg.height());
                jpg.scaled(704, 1006, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .save(out + "/jpg_page.png");
                jpg.copy(0, 0, 2112, 1000)
                    .scaled(1056, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .save(out + "/jpg_top.png");
                jpg.copy(0, 2418, 2112, 600).save(out + "/jpg_bottom.png");
                w.canvases().önizleme.image().copy(0, 0, 669, 1200).save(out + "/preview_top.png");
                w.canvases().Picture6.image().save(out + "/overview.png");
                printedBesideOutput(w, out);
                // A new piece after this one: its own empty page 1.
                run.dialogs.piecePath = run.pieceFile("yeni.EVD");
                w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
                QTimer::singleShot(500, [&] {
                    run.shoot("new_piece_page1.png");
                    w.canvases().sayfa.image().save(out + "/new_piece_page1_canvas.png");
                    run.closeProgram();
                    QApplication::quit();
                });
            });
        });
    });
    return QApplication::exec();
}
