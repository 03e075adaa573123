// Starts the program under an X server, makes a piece of many lines with titles and
// lyric blocks, saves it, opens it again through the File menu as a user would (timing
// the open until page 1 is shown), and photographs the page view of pages 1 and 2 with
// the handles shown, the preview, and the exported JPEG of page 1.
// Usage: page_screenshots OUTDIR [LINES]

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/main_window.h"
#include "app/page_view.h"
#include "app/program.h"
#include "app/splash.h"
#include "platform/qt_dialogs.h"
#include "tests/app/app_fixture.h"

namespace {

class ShootingDialogs : public zelmor::QtDialogs {
  public:
    std::string piecePath;
    zelmor::MsgAnswer message(const std::string& text, zelmor::MsgButtons buttons, zelmor::MsgIcon,
                              const std::string&) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return buttons == zelmor::MsgButtons::OkCancel ? zelmor::MsgAnswer::Ok : zelmor::MsgAnswer::No;
    }
    std::optional<std::string> openFile(const zelmor::FileDialogRequest&) override { return piecePath; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zelmor::substituteWindowsFonts();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
    const int lines = argc > 2 ? std::atoi(argv[2]) : 45;
    ShootingDialogs dialogs;
    QTemporaryDir pieceDir;
    zelmor::Program program(zelmor::locateProgramFolder(), dialogs, zelmor::defaultPlatformServices());
    zelmor::FrmSplash splash(program);
    if (!splash.Form_Load()) return 1;
    splash.close();
    zelmor::ARAYUZ& w = *splash.mainWindow();
    auto shoot = [&](const char* name) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + "/" + name);
    };
    dialogs.piecePath = pieceDir.filePath("hicaz.EVD").toStdString();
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
            shoot("page1.png");
            w.canvases().sayfa.image().save(out + "/page1_canvas.png");
            w.findChild<QPushButton*>("but_markaj")->click();
            w.findChild<QPushButton*>("but_sonrakisayfa")->click();
            w.findChild<QPushButton*>("but_markaj")->click();
            QTimer::singleShot(500, [&, lastPage] {
                shoot("page2_handles.png");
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
                program.score.NoPromptOnClose = true;
                w.closeWithReason(zelmor::CloseReason::Program);
                QApplication::quit();
            });
        });
    });
    return QApplication::exec();
}
