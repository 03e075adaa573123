// Starts the program on a new piece whose first lines are stored and whose later lines
// are left as another program would leave them (no pitch, no duration), and photographs
// the lists, frames and dialogs whose texts must read whole: the key-signature list, the
// selection toolbar, the lyric-block dialog, the font dialog, the analysis window with
// its notice, the plan view after its clicks, the usul list of the passage settings and
// the rendering progress frame. Usage: looks_screenshots OUTDIR (under an X server,
// e.g. xvfb-run). Not a test.

#include <QApplication>
#include <QFontDialog>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "app/analysis_window.h"
#include "app/edit_tools.h"
#include "app/sound_view.h"
#include "model/pitch.h"
#include "tests/app/screenshot_run.h"
#include "tests/support/sample_line.h"

namespace {

void clickRow(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Steps run one after another, each a while after the last, so the window is drawn
// between them.
class Steps {
  public:
    void then(std::function<void()> step) { steps_.push_back(std::move(step)); }
    void run() {
        if (next_ >= steps_.size()) {
            QApplication::quit();
            return;
        }
        QTimer::singleShot(400, [this] {
            steps_[next_++]();
            run();
        });
    }

  private:
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    zelmor::testing::ScreenshotRun run(argc, argv);
    zelmor::installQtTranslations();
    run.dialogs.piecePath = run.pieceFile("gorunus.EVD");
    run.dialogs.echo = true;
    if (!run.start()) return 1;
    run.splash().close();
    zelmor::Program& program = run.program();
    zelmor::ARAYUZ& w = run.window();
    const QString& out = run.out();
    auto find = [&](const char* name) { return w.findChild<QWidget*>(QString::fromUtf8(name)); };
    auto list = [&](const char* name) { return w.findChild<QListWidget*>(QString::fromUtf8(name)); };
    auto save = [&](QWidget* widget, const char* name) { widget->grab().save(out + "/" + name); };

    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    zelmor::Score& sc = program.score;
    for (int n = 1; n <= 6; ++n) {
        zelmor::buildSampleLine(sc.CurrentLine, 40);
        zelmor::ses(sc, n, program.pitch, run.dialogs);
        // Lines 4..6 as another program leaves them.
        if (n >= 4)
            for (int e = 1; e <= sc.line(n).Count; ++e) {
                sc.line(n).Elements[static_cast<std::size_t>(e)].PitchIndex = 0;
                sc.line(n).Elements[static_cast<std::size_t>(e)].DurationTicks = 0;
            }
    }
    w.Mn_düzen_Click();

    Steps steps;
    steps.then([&] {
        static_cast<QScrollBar*>(find("VScroll1"))->setValue(1);
        w.Mn_SatırEdit_Click();
        w.menuItem(QString::fromUtf8("Mn_donanım"))->trigger();
    });
    steps.then([&] {
        QListWidget* keys = list("List1");
        keys->scrollToItem(
            keys->findItems(QString::fromUtf8("KULLANICI TANIMLI"), Qt::MatchExactly).value(0));
        run.shoot("donanim_list_screen.png");
        save(keys, "donanim_list.png");
        keys->hide();
        w.menuItem("Mn_Usul")->trigger();
    });
    steps.then([&] {
        save(list("List2"), "usul_pick_list.png");
        list("List2")->hide();
        QWidget* bar = find("Frame9");
        bar->show();
        bar->raise();
    });
    steps.then([&] {
        save(find("Frame9"), "selection_toolbar.png");
        find("Frame9")->hide();
        QWidget* d = w.editTools().güfte();
        d->show();
    });
    steps.then([&] {
        save(w.editTools().güfte(), "lyric_dialog.png");
        w.editTools().güfte()->hide();
        // The font dialog, photographed while it is open and then cancelled.
        QTimer::singleShot(600, [&] {
            if (auto* d = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
                save(d, "font_dialog.png");
                d->reject();
            }
        });
        w.menuItem(QString::fromUtf8("Mn_GüfteFontu"))->trigger();
    });
    steps.then([&] { w.menuItem("Mn_Analiz")->trigger(); });
    steps.then([&] {
        QWidget* a = w.analysisWindow();
        save(a, "analysis_notice.png");
        a->close();
        w.Mn_düzen_Click();
        w.Mn_icra_Click();
    });
    steps.then([&] {
        QWidget* preview = find("önizleme");
        const auto& x = program.perform.previewX;
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(x[1][3] + 4, 50));
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(x[2][6] + 4, 120 + 50));
        w.findChild<QMenu*>("Mn_Pasaj")->hide();
        w.findChild<QAction*>("Mn_Yeni_isim(9)")->trigger();
        clickRow(list("PasajListesi"), 0);
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(x[3][2] + 4, 2 * 120 + 50));
    });
    steps.then([&] {
        run.shoot("plan_after_clicks.png");
        clickRow(list("List3"), 23);
    });
    steps.then([&] {
        run.shoot("usul_list_screen.png");
        save(list("List4"), "usul_list.png");
        list("List4")->hide();
        zelmor::SoundView& sound = w.sound();
        sound.renderingStarted();
        sound.progressRowAdded(1, "Aranağme");
        sound.progressRowAdded(2, "Zemin");
        sound.progressRowDone(1);
    });
    steps.then([&] {
        save(find("Frame13"), "progress_frame.png");
        zelmor::SoundView& sound = w.sound();
        sound.progressLingerMs = 0;
        sound.progressFinished();
        sound.renderingFinished();
    });
    steps.then([&] { run.closeProgram(); });
    steps.run();
    return QApplication::exec();
}
