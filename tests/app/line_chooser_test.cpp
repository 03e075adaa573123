// The line chooser and the store button of the edit view, on the running window: what
// the canvas shows is the line that goes back into the piece file.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <filesystem>
#include <functional>

#include "app/edit_view.h"
#include "platform/lock_keys.h"
#include "tests/app/app_fixture.h"
#include "tests/support/fixed_lock_keys.h"
#include "tests/support/sample_line.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::testing {
namespace {

// The real index of the atlas, so the lines are drawn with the glyphs the program uses.
std::vector<std::uint8_t> realGlyphFile() {
    const auto beside =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "BigRedara.dat";
    const auto inSources = std::filesystem::path(ZELMOR_SOURCE_DIR) / "data" / "BigRedara.dat";
    return readFile((std::filesystem::exists(beside) ? beside : inSources).string());
}

// The piece file read apart from our reader: a line's element count from its directory
// entry, and the Kind byte of the k-th element of the element block.
constexpr std::size_t kDirectory = 14491, kEntry = 59, kBody = 21925, kElement = 136;
int storedCount(const std::vector<std::uint8_t>& file, int line) {
    const std::size_t at = kDirectory + kEntry * static_cast<std::size_t>(line - 1);
    return file.at(at) | (file.at(at + 1) << 8) | (file.at(at + 2) << 16) | (file.at(at + 3) << 24);
}
int storedKind(const std::vector<std::uint8_t>& file, int k) { return file.at(kBody + kElement * k); }

bool pureRed(QRgb c) { return (c & 0xFFFFFF) == 0xFF0000; }

TEST(LineChooser, TheChosenLineIsShownAndIsWhatTheStoreWrites) {
    StartedProgram p([](StartedProgram& s) { writeFile(s.path("BigRedara.dat"), realGlyphFile()); });
    ASSERT_TRUE(p.start());
    p.newPiece("secim.EVD");
    ARAYUZ& w = p.window();
    Score& sc = p.program->score;
    // Three different lines, saved.
    buildSampleLine(sc.line(1), 3);
    buildSampleLine(sc.line(2), 7);
    buildSampleLine(sc.line(3), 5);
    ASSERT_TRUE(w.session().saveFile());
    const LineRecord line2 = sc.line(2);

    w.Mn_SatırEdit_Click();
    EXPECT_EQ(sc.CurrentLine.Count, 3);
    EXPECT_EQ(p.find<QLabel>("Label4")->text(), "1");
    EXPECT_TRUE(p.find<QWidget>("Picture3")->isHidden());  // nothing above line 1
    EXPECT_EQ(p.find<QLabel>("Label5")->text(), "2");
    // Line 2 as its panel below shows it.
    const QImage below = w.canvases().Picture7.image().copy();
    const QImage line1 = w.picture1Canvas().image().copy();

    // One click on the chooser's down arrow.
    auto* chooser = p.find<QScrollBar>("VScroll1");
    chooser->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(chooser->value(), 2);
    EXPECT_EQ(p.find<QLineEdit>("Text2")->text(), "2");
    EXPECT_EQ(p.find<QLabel>("Label4")->text(), "2");
    EXPECT_EQ(p.find<QLabel>("Label3")->text(), "1");
    EXPECT_EQ(p.find<QLabel>("Label5")->text(), "3");
    EXPECT_FALSE(p.find<QWidget>("Picture3")->isHidden());
    ASSERT_EQ(sc.CurrentLine.Count, 7);
    EXPECT_EQ(w.editor.SelectedElement, 7);
    // The sliders follow the loaded line.
    EXPECT_EQ(p.find<QScrollBar>("HScroll2")->value(), line2.EndX);
    // A fresh history: the chosen line is its one snapshot.
    EXPECT_EQ(p.program->undo.UndoSlot, 1);
    EXPECT_EQ(p.program->undo.UndoCount, 0);
    EXPECT_EQ(p.program->undo.RedoCount, 0);
    EXPECT_FALSE(p.find<QWidget>("Command26(0)")->isEnabled());
    EXPECT_FALSE(p.find<QWidget>("Command26(1)")->isEnabled());
    // The canvas shows line 2, as its panel did, with the cursor's red marks added; the
    // panel above now shows line 1.
    const QImage& canvas = w.picture1Canvas().image();
    ASSERT_EQ(canvas.size(), below.size());
    int red = 0, differing = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            if (pureRed(canvas.pixel(x, y)))
                ++red;
            else if (canvas.pixel(x, y) != below.pixel(x, y))
                ++differing;
        }
    EXPECT_GT(red, 40);
    EXPECT_EQ(differing, 0);
    EXPECT_NE(canvas, line1);

    // Storing writes line 2 as shown, and leaves line 1 as it was.
    p.find<QPushButton>("Command2")->click();
    const auto file = readFile(p.path("secim.EVD"));
    EXPECT_EQ(storedCount(file, 1), 3);
    ASSERT_EQ(storedCount(file, 2), 7);
    EXPECT_EQ(storedCount(file, 3), 5);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(storedKind(file, 3 + k - 1), line2.Elements[k].Kind) << k;
}

// A click on one of the chooser's arrows, where the user's mouse would press it.
void clickChooserArrow(QScrollBar* chooser, bool down) {
    QStyleOptionSlider opt;
    opt.initFrom(chooser);
    opt.orientation = chooser->orientation();
    opt.minimum = chooser->minimum();
    opt.maximum = chooser->maximum();
    opt.sliderPosition = opt.sliderValue = chooser->value();
    opt.singleStep = chooser->singleStep();
    opt.pageStep = chooser->pageStep();
    const QRect arrow = chooser->style()->subControlRect(
        QStyle::CC_ScrollBar, &opt, down ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine,
        chooser);
    QTest::mouseClick(chooser, Qt::LeftButton, {}, arrow.center());
}

TEST(LineChooser, EditsOfTheLineShownAreAskedAboutBeforeTheyAreLeft) {
    struct Way {
        const char* name;
        bool chooser;  // the chooser's arrow, else the close mark of the canvas
        MsgAnswer answer;
    };
    const Way ways[] = {{"chooser, Evet", true, MsgAnswer::Yes},
                        {"chooser, Hayır", true, MsgAnswer::No},
                        {"close mark, Evet", false, MsgAnswer::Yes},
                        {"close mark, Hayır", false, MsgAnswer::No}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        StartedProgram p;
        ASSERT_TRUE(p.start());
        p.newPiece("sor.EVD");
        ARAYUZ& w = p.window();
        Score& sc = p.program->score;
        w.editView().setLockKeys(std::make_unique<FixedLockKeys>());
        buildSampleLine(sc.line(2), 7);
        w.Mn_SatırEdit_Click();
        auto* reminder = p.find<QPushButton>("Command12");
        QWidget* canvas = p.find<QWidget>("Picture1");
        canvas->setFocus();
        auto eighths = [&](int n) {
            for (int i = 0; i < n; ++i) QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);
        };
        // Three eighths typed on line 1 and stored, two more typed: the reminder lights.
        eighths(3);
        p.find<QPushButton>("Command2")->click();
        ASSERT_TRUE(reminder->isHidden());
        eighths(2);
        ASSERT_EQ(sc.CurrentLine.Count, 5);
        ASSERT_TRUE(reminder->isVisible());

        p.dialogs.shown.clear();
        p.dialogs.answers.push_back(way.answer);
        auto* chooser = p.find<QScrollBar>("VScroll1");
        if (way.chooser)
            clickChooserArrow(chooser, true);
        else
            QTest::mouseClick(p.find<QWidget>("Image2"), Qt::LeftButton);

        // The question of the close mark, with its two buttons.
        ASSERT_EQ(p.dialogs.shown.size(), 1u);
        const ScriptedDialogs::Shown& asked = p.dialogs.shown[0];
        EXPECT_EQ(asked.text,
                  "satırda değişiklikler yaptınız, bu satırdan çıkmadan önce bu değişiklikleri\n"
                  " kaydetmek istiyor musunuz ?");
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        EXPECT_EQ(asked.title, "kayıt onayı");
        // The reminder follows the edits: either answer settles them.
        EXPECT_FALSE(p.window().lineEditor().lineChanged());
        EXPECT_TRUE(reminder->isHidden());
        EXPECT_EQ(p.find<QLabel>("Label4")->text(), way.chooser ? "2" : "0");
        if (way.chooser) {
            EXPECT_EQ(chooser->value(), 2);
            EXPECT_EQ(sc.CurrentLine.Count, 7);
        }

        // The piece file holds line 1 with the eighths after Evet, as before after Hayır;
        // line 2 is untouched either way.
        const bool stored = way.answer == MsgAnswer::Yes;
        const auto file = readFile(p.path("sor.EVD"));
        EXPECT_EQ(storedCount(file, 1), stored ? 5 : 3);
        EXPECT_EQ(storedCount(file, 2), 7);

        // Back on line 1 the editor shows what the piece holds, with nothing to ask.
        p.dialogs.shown.clear();
        if (way.chooser)
            clickChooserArrow(chooser, false);
        else
            w.Mn_SatırEdit_Click();
        EXPECT_TRUE(p.dialogs.shown.empty());
        EXPECT_EQ(p.find<QLabel>("Label4")->text(), "1");
        EXPECT_EQ(sc.CurrentLine.Count, stored ? 5 : 3);
        EXPECT_TRUE(reminder->isHidden());
    }
}

TEST(LineChooser, ALineWithoutEditsIsLeftWithoutAQuestion) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece("sessiz.EVD");
    ARAYUZ& w = p.window();
    buildSampleLine(p.program->score.line(2), 7);
    w.Mn_SatırEdit_Click();
    p.dialogs.shown.clear();
    clickChooserArrow(p.find<QScrollBar>("VScroll1"), true);
    EXPECT_TRUE(p.dialogs.shown.empty());
    EXPECT_EQ(p.program->score.CurrentLine.Count, 7);
    EXPECT_TRUE(p.find<QPushButton>("Command12")->isHidden());
}

TEST(LineChooser, TheLastLinesShowNoLineBelowButKeepTheWarningStrip) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece("son.EVD");
    p.window().Mn_SatırEdit_Click();
    auto* chooser = p.find<QScrollBar>("VScroll1");
    for (int n : {124, 125, 126}) {
        chooser->setValue(n);
        EXPECT_EQ(p.find<QLabel>("Label5")->text(), n < 125 ? QString::number(n + 1) : QString()) << n;
        EXPECT_FALSE(p.find<QWidget>("Picture7")->isHidden()) << n;
    }
    p.window().ikazYaz("Bu işlem yapılamaz");
    EXPECT_TRUE(p.find<QLabel>("Label7")->isVisible());
}

TEST(LineStore, OnlyASavedLineClearsTheReminderAndPlaysTheStoredTones) {
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "saved" : "save failed");
        StartedProgram p;
        ASSERT_TRUE(p.start());
        // A piece whose folder is a file cannot be written, not even by root.
        writeFile(p.path("dosya"), {'x'});
        p.newPiece(writable ? "kayit.EVD" : "dosya/kayit.EVD");
        ARAYUZ& w = p.window();
        Score& sc = p.program->score;
        w.Mn_SatırEdit_Click();
        // An edit: the line changed, the reminder shown.
        w.session().lineEditor().change([&] { buildSampleLine(sc.CurrentLine, 4); });
        auto* reminder = p.find<QPushButton>("Command12");
        ASSERT_FALSE(reminder->isHidden());
        sc.Header.WarningSounds = kTrue;
        p.beeps.clear();
        p.dialogs.shown.clear();

        p.find<QPushButton>("Command2")->click();
        EXPECT_EQ(sc.line(1).Count, 4);  // in the piece in memory either way
        EXPECT_EQ(w.lineEditor().lineChanged(), !writable);
        EXPECT_EQ(reminder->isHidden(), writable);
        if (writable) {
            ASSERT_EQ(p.beeps.size(), 2u);
            EXPECT_EQ(p.beeps[0].f1, 440);
            EXPECT_EQ(p.beeps[1].f2, 990);
            EXPECT_TRUE(p.dialogs.shown.empty());
        } else {
            EXPECT_TRUE(p.beeps.empty());
            ASSERT_EQ(p.dialogs.shown.size(), 1u);
            EXPECT_EQ(p.dialogs.shown[0].text.rfind("Eser kaydedilemedi", 0), 0u);
        }
    }
}

// Two notes written and stored, then both undone: the canvas shows the line without them,
// so the reminder lights, leaving asks, and a Yes stores what the canvas shows.
TEST(LineStore, AnUndoAfterTheStoreIsAnEditOfTheLine) {
    StartedProgram p([](StartedProgram& s) { writeFile(s.path("BigRedara.dat"), realGlyphFile()); });
    ASSERT_TRUE(p.start());
    p.newPiece("geri.EVD");
    ARAYUZ& w = p.window();
    w.editView().setLockKeys(std::make_unique<FixedLockKeys>());
    w.Mn_SatırEdit_Click();
    const QImage empty = w.picture1Canvas().image().copy();
    QWidget* canvas = p.find<QWidget>("Picture1");
    for (int i = 0; i < 2; ++i) QTest::keyClick(canvas, Qt::Key_4, Qt::KeypadModifier);
    auto* reminder = p.find<QPushButton>("Command12");
    p.find<QPushButton>("Command2")->click();
    ASSERT_EQ(storedCount(readFile(p.path("geri.EVD")), 1), 2);
    ASSERT_TRUE(reminder->isHidden());

    for (int i = 0; i < 2; ++i) p.find<QPushButton>("Command26(0)")->click();  // GERİ AL
    EXPECT_EQ(w.picture1Canvas().image(), empty) << "the canvas shows the line without the notes";
    EXPECT_FALSE(reminder->isHidden());
    EXPECT_TRUE(w.lineEditor().lineChanged());

    p.dialogs.shown.clear();
    p.dialogs.answers.push_back(MsgAnswer::Yes);
    w.Image2_Click();
    ASSERT_EQ(p.dialogs.shown.size(), 1u);
    EXPECT_EQ(p.dialogs.shown[0].title, "kayıt onayı");
    EXPECT_EQ(storedCount(readFile(p.path("geri.EVD")), 1), 0) << "the file holds what the canvas showed";
}

TEST(LineStore, ButtonsSayWhatTheyDo) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    EXPECT_EQ(p.find<QPushButton>("Command26(0)")->text(), QString::fromUtf8("GERİ AL"));
    EXPECT_EQ(p.find<QPushButton>("Command26(1)")->text(), QString::fromUtf8("YİNELE"));
    EXPECT_EQ(p.find<QPushButton>("Command2")->toolTip(),
              QString::fromUtf8("Ekranda görülen satırı kaydeder."));
    EXPECT_EQ(p.find<QPushButton>("Command12")->toolTip(), QString::fromUtf8("Satırı kaydettiniz mi ?."));
    // The captions fit their buttons.
    for (const char* name : {"Command26(0)", "Command26(1)", "Command2"}) {
        auto* b = p.find<QPushButton>(name);
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << name;
    }
}

}  // namespace
}  // namespace zelmor::testing
