// Starts the program under an X server, makes a piece of many lines with titles and
// lyric blocks, saves it, opens it again through the File menu as a user would (timing
// the open until page 1 is shown), and photographs the page view of pages 1 and 2 with
// the handles shown, the preview, and the exported JPEG of page 1.
// Usage: page_screenshots OUTDIR [LINES]

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/page_view.h"
#include "tests/app/app_fixture.h"
#include "tests/app/screenshot_run.h"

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
    w.pieceCommands().Mn_kaydet_Click();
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
                program.WorkingFolder = out.toStdString();
                w.findChild<QPushButton*>("but_JPG")->click();
                // The exported file read back, small enough to look at.
                const QImage jpg(out + "/hicaz_1.jpg");
                std::printf("exported JPEG: %d x %d\n", jpg.width(), jpg.height());
                jpg.scaled(704, 1006, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .save(out + "/jpg_page.png");
                jpg.copy(0, 0, 2112, 1000)
                    .scaled(1056, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .save(out + "/jpg_top.png");
                jpg.copy(0, 2418, 2112, 600).save(out + "/jpg_bottom.png");
                w.canvases().önizleme.image().copy(0, 0, 669, 1200).save(out + "/preview_top.png");
                w.canvases().Picture6.image().save(out + "/overview.png");
                run.closeProgram();
                QApplication::quit();
            });
        });
    });
    return QApplication::exec();
}
