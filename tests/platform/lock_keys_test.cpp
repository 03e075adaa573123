// Without an X server to ask, Num Lock counts as on and Caps Lock as off, so the editor
// shows no reminder the user could not act on.

#include "platform/lock_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zelmor {
namespace {

TEST(LockKeys, NoDisplayMeansNumLockOnCapsLockOff) {
    const char* was = std::getenv("DISPLAY");
    const std::string saved = was ? was : "";
    setenv("DISPLAY", ":no-such-display-4711", 1);
    const auto keys = makeSystemLockKeys();
    EXPECT_TRUE(keys->numLockOn());
    EXPECT_FALSE(keys->capsLockOn());
    if (was)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
}  // namespace zelmor
