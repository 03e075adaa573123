// The splash window's own rules: where its frame sits and what closes it.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

// The frame's size is fixed at 596 by 270, and its position comes from the screen constants. On a
// 1280 by 768 screen that gives ((1280 - 596) / 2, (768 - 270) / 2) = (342, 249), which the
// guarded check below pins exactly.
TEST(Splash, FrameIsCentredOnTheScreen) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    auto* frame = p.splash->findChild<QWidget*>("Frame1");
    EXPECT_EQ(frame->size(), QSize(596, 270));
    EXPECT_EQ(frame->pos(), QPoint((kScreenWidth - 596) / 2, (kScreenHeight - 270) / 2));
    if (kScreenWidth == 1280 && kScreenHeight == 768) {
        EXPECT_EQ(frame->pos(), QPoint(342, 249));
    }
    // geometry() is relative to the label's parent, so this rectangle spans x 452..563 and y
    // 156..174 inside the frame. The click test further down relies on those bounds.
    EXPECT_EQ(p.splash->findChild<QLabel*>("lblVersion")->geometry(), QRect(452, 156, 112, 19));
    EXPECT_EQ(p.splash->findChild<QLabel*>("Label2")->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    // Window is the role that paints the splash background; WindowText, checked just above, is the
    // colour of Label2's text.
    EXPECT_EQ(p.splash->palette().color(QPalette::Window), QColor(135, 131, 44));
}

// The splash says what is true on this system, in Turkish, each text fitting the place
// and size its label has.
TEST(Splash, TheTextsAreTrueHereAndFitTheirLabels) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    struct Text {
        const char* label;
        const char* text;
        QRect geometry;
    };
    const Text texts[] = {{"lblPlatform", "Linux masaüstü için", {160, 120, 297, 24}},
                          {"Label1", "Bu yazılımı çalıştırmak için", {128, 204, 181, 29}},
                          {"Label2", "YÖNETİCİ", {312, 203, 73, 29}},
                          {"Label3", "yetkisi gerekmez.", {388, 204, 109, 29}}};
    for (const Text& t : texts) {
        auto* l = p.splash->findChild<QLabel*>(t.label);
        // ASSERT rather than EXPECT, because the lines below dereference the label and a missing
        // one would crash the loop.
        ASSERT_TRUE(l) << t.label;
        EXPECT_EQ(l->text(), QString::fromUtf8(t.text));
        EXPECT_EQ(l->geometry(), t.geometry) << t.label;
        // The text is measured in the label's own font, so it must fit its width without clipping.
        // For example, "YÖNETİCİ" must advance at most 73 pixels.
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << t.label;
    }
}

// One key press with the text it carries, and whether the splash should be hidden afterwards.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    bool closes;
};

// By this table, Escape and Backspace close the splash even though they carry empty text. The
// arrows, F1 and a lone Shift leave it open.
TEST(Splash, KeysThatMakeACharacterCloseIt) {
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", true},        {Qt::Key_7, Qt::NoModifier, "7", true},
        {Qt::Key_Space, Qt::NoModifier, " ", true},    {Qt::Key_Return, Qt::NoModifier, "\r", true},
        {Qt::Key_Escape, Qt::NoModifier, "", true},    {Qt::Key_Backspace, Qt::NoModifier, "", true},
        {Qt::Key_Left, Qt::NoModifier, "", false},     {Qt::Key_F1, Qt::NoModifier, "", false},
        {Qt::Key_Shift, Qt::ShiftModifier, "", false}, {Qt::Key_Down, Qt::NoModifier, "", false},
    };
    StartedProgram p;
    ASSERT_TRUE(p.start());
    for (const KeyCase& k : cases) {
        // Each case re-shows the splash, because a closing key in the previous case hid it.
        // Without this, later cases would press keys on a hidden window.
        p.splash->showInFront();
        ASSERT_TRUE(p.splash->isVisible());
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, QString::fromLatin1(k.text));
        // sendEvent delivers the hand-built press synchronously, so visibility can be read on the
        // next line without running the event loop.
        QCoreApplication::sendEvent(p.splash.get(), &press);
        // The window is hidden exactly when the case says the key closes it.
        EXPECT_EQ(!p.splash->isVisible(), k.closes) << "key " << k.key;
        // Closing the splash leaves the main window as it was.
        EXPECT_TRUE(p.window().isVisible());
    }
}

// Every click point is in the clicked widget's own coordinates, not the splash's.
TEST(Splash, OnlyAClickOnTheFreeAreaOfTheFrameClosesIt) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    auto* frame = p.splash->findChild<QWidget*>("Frame1");
    auto* logo = p.splash->findChild<QWidget*>("imgLogo");
    auto* version = p.splash->findChild<QWidget*>("lblVersion");

    QTest::mouseClick(logo, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(p.splash->isVisible());
    QTest::mouseClick(version, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(p.splash->isVisible());
    // The window's background outside the frame.
    QTest::mouseClick(p.splash.get(), Qt::LeftButton, {}, QPoint(5, 5));
    // A click on the bare window outside the frame counts as no click on the frame.
    EXPECT_TRUE(p.splash->isVisible());
    // The frame between its labels.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(580, 10));
    EXPECT_FALSE(p.splash->isVisible());
    // Closing the splash by click leaves the main window shown, as the key test also checks.
    EXPECT_TRUE(p.window().isVisible());
}

}  // namespace
}  // namespace zelmor::testing
