// The screen-size rule, on the screen this test program was built for.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/app_fixture.h"

namespace zelmor::testing {
namespace {

TEST(ScreenCheck, AcceptsAtLeast1280By768AndRefusesAnythingSmaller) {
    StartedProgram p;
    const bool bigEnough = kScreenWidth >= 1280 && kScreenHeight >= 768;
    EXPECT_EQ(p.start(), bigEnough);
    if (bigEnough) {
        EXPECT_TRUE(p.dialogs.shown.empty());
        EXPECT_TRUE(p.window().isVisible());
        return;
    }
    ASSERT_EQ(p.dialogs.shown.size(), 1u);
    EXPECT_EQ(
        p.dialogs.shown[0].text,
        " Ekran ayarlarınızın en az 1280x768 olması gerekiyor. proğramı kapatın, ekranda boş bir bölgeyi sağ "
        "tıklayın, özellikler / ayarlar sekmesine gidin.");
    EXPECT_EQ(p.dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(p.dialogs.shown[0].title, "Zelmor 2018");
    EXPECT_EQ(p.splash->mainWindow(), nullptr);
    EXPECT_FALSE(p.splash->isVisible());
    // Nothing of the later steps happened: no undo file was made.
    EXPECT_FALSE(std::filesystem::exists(p.path("temp.001")));
}

}  // namespace
}  // namespace zelmor::testing
