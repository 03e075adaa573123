// The warning label's blink cycle and its tone.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <cmath>
#include <string>

#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

QColor back(QLabel* l) { return l->palette().color(QPalette::Window); }
QColor text(QLabel* l) { return l->palette().color(QPalette::WindowText); }

TEST(Warnings, LabelIsCentredAtTheBottomOfItsStrip) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    auto* label = p.find<QLabel>("Label7");
    p.window().ikazYaz("Bu işlem yapılamaz");
    EXPECT_EQ(label->text(), QString::fromUtf8("  Bu işlem yapılamaz  "));
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->parentWidget()->objectName(), "Picture7");
    // Inside the strip's drawing area (its border is 2).
    EXPECT_EQ(label->x() - 2, static_cast<int>(std::nearbyint((1003 - label->width()) / 2.0)));
    EXPECT_EQ(label->y() - 2 + label->height(), 192);
    EXPECT_TRUE(p.window().ikazSaati()->isActive());
    EXPECT_EQ(p.window().ikazSaati()->interval(), 300);
    EXPECT_TRUE(p.beeps.empty());  // warning sounds are off until a piece turns them on

    p.window().ikazYaz("");
    EXPECT_EQ(label->text(), "    ");

    // A half pixel goes to the even side: with (1003 - width) / 2 = k + 0.5 for an odd
    // k the label stands at k + 1, not at k as a truncating division would put it.
    bool halfSeen = false;
    for (int n = 1; n <= 80 && !halfSeen; ++n) {
        p.window().ikazYaz(std::string(static_cast<std::size_t>(n), 'i'));
        const int room = 1003 - label->width();
        if (room % 2 == 0 || (room / 2) % 2 == 0) continue;
        halfSeen = true;
        EXPECT_EQ(label->x() - 2, room / 2 + 1) << "width " << label->width();
    }
    EXPECT_TRUE(halfSeen);
}

TEST(Warnings, BlinksForTenTicksAndEndsInItsStartState) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    auto* label = p.find<QLabel>("Label7");
    ARAYUZ& w = p.window();
    const QColor red(255, 0, 0), white(255, 255, 255);
    w.ikazYaz("uyarı");
    EXPECT_EQ(back(label), red);
    EXPECT_EQ(text(label), white);
    for (int tick = 1; tick <= 10; ++tick) {
        w.ikazSaati_Timer();
        const bool whitePhase = tick % 2 == 1;
        EXPECT_EQ(back(label), whitePhase ? white : red) << tick;
        EXPECT_EQ(text(label), whitePhase ? red : white) << tick;
        EXPECT_EQ(label->isHidden(), tick == 10) << tick;
        EXPECT_EQ(w.ikazSaati()->isActive(), tick < 10) << tick;
    }
    EXPECT_EQ(w.warningTicks(), 0);
}

TEST(Warnings, ASecondWarningKeepsTheRunningCycle) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    ARAYUZ& w = p.window();
    auto* label = p.find<QLabel>("Label7");
    w.ikazYaz("bir");
    for (int i = 0; i < 5; ++i) w.ikazSaati_Timer();
    w.ikazYaz("ikinci uyarı");
    EXPECT_EQ(label->text(), QString::fromUtf8("  ikinci uyarı  "));
    EXPECT_EQ(w.warningTicks(), 5);
    for (int i = 0; i < 5; ++i) w.ikazSaati_Timer();
    EXPECT_TRUE(label->isHidden());
}

TEST(Warnings, TheTimerDrivesTheCycle) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    auto* label = p.find<QLabel>("Label7");
    p.window().ikazYaz("zaman");
    // Ten ticks of 300 ms: a busy machine may bring them late, never early.
    QElapsedTimer t;
    t.start();
    while (!label->isHidden() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(label->isHidden());
    EXPECT_GE(t.elapsed(), 2900);
}

TEST(Warnings, WithSoundsOnTheToneComesBeforeTheText) {
    StartedProgram p;
    ASSERT_TRUE(p.start());
    p.newPiece();  // a new piece turns warning sounds on
    p.beeps.clear();
    p.window().ikazYaz("sesli");
    ASSERT_EQ(p.beeps.size(), 1u);
    EXPECT_EQ(p.beeps[0].f1, 110);
    EXPECT_EQ(p.beeps[0].f2, 220);
    EXPECT_EQ(p.beeps[0].frames, 5000);
    EXPECT_FALSE(p.beeps[0].labelVisible);
    EXPECT_FALSE(p.find<QLabel>("Label7")->isHidden());
}

}  // namespace
}  // namespace zelmor::testing
