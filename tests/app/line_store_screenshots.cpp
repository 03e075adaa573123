// Starts the program under an X server and photographs two moments of storing lines:
// the question the line chooser asks when the line shown has edits that were not
// stored (the real box, answered "Hayır" by a click), and a line whose moved notes were
// pasted after its last note, stored and shown on the page.
// Usage: line_store_screenshots OUTDIR

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdio>

#include "app/edit_view.h"
#include "app/page_view.h"
#include "tests/app/screenshot_run.h"
#include "tests/support/fixed_lock_keys.h"

namespace {

QPoint arrowOf(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar).center();
}

}  // namespace

int main(int argc, char** argv) {
    zelmor::testing::ScreenshotRun run(argc, argv);
    zelmor::installQtTranslations();
    run.dialogs.echo = true;
    if (!run.start()) return 1;
    run.splash().close();
    zelmor::Program& program = run.program();
    zelmor::ARAYUZ& w = run.window();
    const QString& out = run.out();
    w.editView().setLockKeys(std::make_unique<zelmor::FixedLockKeys>());

    run.dialogs.piecePath = run.pieceFile("satir.EVD");
    w.menuItem(QString::fromUtf8("Mn_aç"))->trigger();
    // From here on the real boxes ask.
    run.dialogs.piecePath.clear();
    run.dialogs.realWithoutPiece = true;
    w.Mn_SatırEdit_Click();
    QWidget* canvas = w.findChild<QWidget*>("Picture1");
    auto* chooser = w.findChild<QScrollBar*>("VScroll1");
    canvas->setFocus();
    auto keypad = [&](int d, int times) {
        for (int i = 0; i < times; ++i) QTest::keyClick(canvas, Qt::Key(Qt::Key_0 + d), Qt::KeypadModifier);
    };
    auto key = [&](Qt::Key k, int times = 1) {
        for (int i = 0; i < times; ++i) QTest::keyClick(canvas, k);
    };
    // Line 1: a few notes, stored; then two more typed and not stored.
    keypad(5, 2);
    key(Qt::Key_Up, 2);
    keypad(4, 4);
    w.findChild<QPushButton*>("Command2")->click();
    keypad(4, 2);

    // The chooser's arrow: the question opens over the window; "Hayır" drops the edits.
    QTimer::singleShot(800, [&] {
        run.shoot("chooser_question.png");
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->grab().save(out + "/chooser_question_box.png");
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8("Hayır")) b->click();
        } else {
            std::printf("no question was shown\n");
        }
    });
    const QPoint down = arrowOf(chooser, QStyle::SC_ScrollBarAddLine);
    // The button comes up over the box, so the chooser never sees it released.
    QTest::mousePress(chooser, Qt::LeftButton, {}, down);
    std::printf("after the question: line %d shown\n", chooser->value());

    // A second later the chooser still shows line 2: the press did not keep repeating.
    QTimer::singleShot(1200, [&] {
        std::printf("a second later: line %d shown, line 1 stored with %d elements\n", chooser->value(),
                    program.score.line(1).Count);
        // Line 2: 17 eighths at the narrowest end, two moved after the last note, stored.
        canvas->setFocus();
        auto* end = w.findChild<QScrollBar*>("HScroll2");
        end->setValue(820);
        end->setValue(800);
        keypad(4, 9);
        key(Qt::Key_Up, 3);
        keypad(4, 8);
        const auto& line = program.score.CurrentLine;
        auto at = [&](double x) { return QPoint(static_cast<int>(x) + 2, 82); };
        auto mid = [&](int i) {
            const auto& e = line.Elements[static_cast<std::size_t>(i)];
            return e.X + e.XShift + e.Width / 2.0;
        };
        QTest::mouseMove(canvas, at(mid(4)));
        QTest::mousePress(canvas, Qt::RightButton, {}, at(mid(4)));
        QTest::mouseMove(canvas, at(mid(5)));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, at(mid(5)));
        w.findChild<QPushButton*>("Command22(2)")->click();
        const auto& last = line.Elements[static_cast<std::size_t>(line.Count)];
        const double behind = last.X + last.Width + 20;
        QTest::mouseMove(canvas, at(behind));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at(behind));
        QTest::keyClick(canvas, Qt::Key_Escape);
        w.findChild<QPushButton*>("Command2")->click();
        std::printf("line 2 stored, X:");
        for (int i = 1; i <= program.score.line(2).Count; ++i)
            std::printf(" %d", program.score.line(2).Elements[static_cast<std::size_t>(i)].X);
        std::printf("\n");
        QTimer::singleShot(400, [&] {
            run.shoot("pasted_line_edit.png");
            w.Image2_Click();
            QTimer::singleShot(600, [&] {
                run.shoot("pasted_line_page.png");
                const QImage& strips = w.canvases().önizleme.image();
                strips.copy(0, 0, strips.width(), 2 * w.session().pages().PreviewStripSpacing)
                    .save(out + "/pasted_line_strips.png");
                run.closeProgram();
                QApplication::quit();
            });
        });
    });
    return QApplication::exec();
}
