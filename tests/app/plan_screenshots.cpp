// Starts the program, writes a line of notation into the first four lines of a new piece,
// enters the performance plan, marks a passage with two clicks on the preview and opens
// the settings editors, photographing the screen on the way. Usage:
// app_plan_screenshots OUTDIR (under an X server, e.g. xvfb-run).

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "app/program.h"
#include "app/splash.h"
#include "perform/playback_notes.h"
#include "platform/qt_dialogs.h"
#include "render/sample_line.h"

namespace {

// The File menu's open gets a new piece without a question.
class ShootingDialogs : public zelmor::QtDialogs {
  public:
    std::string piecePath;
    zelmor::MsgAnswer message(const std::string& text, zelmor::MsgButtons buttons, zelmor::MsgIcon icon,
                              const std::string& title) override {
        if (piecePath.empty()) return QtDialogs::message(text, buttons, icon, title);
        return buttons == zelmor::MsgButtons::OkCancel ? zelmor::MsgAnswer::Ok : zelmor::MsgAnswer::No;
    }
    std::optional<std::string> openFile(const zelmor::FileDialogRequest& request) override {
        if (piecePath.empty()) return QtDialogs::openFile(request);
        return piecePath;
    }
};

void clickRow(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    zelmor::substituteWindowsFonts();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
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
    auto find = [&](const char* name) { return w.findChild<QWidget*>(QString::fromUtf8(name)); };
    auto list = [&](const char* name) { return w.findChild<QListWidget*>(QString::fromUtf8(name)); };

    dialogs.piecePath = pieceDir.filePath("plan.EVD").toStdString();
    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    for (int l = 1; l <= 4; ++l) {
        static_cast<QScrollBar*>(find("VScroll1"))->setValue(l);
        w.Mn_SatırEdit_Click();
        zelmor::LineRecord& line = program.score.CurrentLine;
        zelmor::buildSampleLine(line, 30);
        w.setLineSliders(line.StartX, line.EndX, line.MaxSpacing, line.SyllableOffset);
        w.drawCurrentLine();
        w.findChild<QPushButton*>("Command2")->click();
    }
    dialogs.piecePath.clear();
    w.Mn_düzen_Click();
    // Until the page code draws the strips, a tick at each element's preview x shows
    // where the clicks and bands fall.
    zelmor::Canvas& preview = w.canvases().önizleme;
    for (int l = 1; l <= 4; ++l) {
        const zelmor::LineRecord& line = program.score.line(l);
        for (int e = 1; e <= line.Count; ++e) {
            const int x = zelmor::previewXOf(line.Elements[e]);
            preview.filledBox(x, 120 * (l - 1) + 44, x + 7, 120 * (l - 1) + 62, QColor(200, 0, 0));
        }
    }
    w.Mn_icra_Click();

    QTimer::singleShot(800, [&] {
        // Two clicks: element 3 of line 1, element 6 of line 3.
        QWidget* preview = find("önizleme");
        const auto& x = program.perform.previewX;
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(x[1][3] + 4, 50));
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(x[3][6] + 4, 2 * 120 + 50));
        QTimer::singleShot(500, [&] {
            shoot("plan_marked.png");
            auto* menu = w.findChild<QMenu*>("Mn_Pasaj");
            menu->hide();
            w.findChild<QAction*>("Mn_Yeni_isim(9)")->trigger();
            clickRow(list("PasajListesi"), 0);
            clickRow(list("List3"), 5);
            clickRow(list("List3"), 26);
            QTimer::singleShot(500, [&] {
                shoot("plan_settings.png");
                find("Frame14")->hide();
                clickRow(list("List3"), 11);
                clickRow(list("List3"), 23);
                QTimer::singleShot(500, [&] {
                    shoot("plan_koma_usul.png");
                    program.score.NoPromptOnClose = true;
                    w.closeWithReason(zelmor::CloseReason::Program);
                    QApplication::quit();
                });
            });
        });
    });
    return QApplication::exec();
}
