#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zelmor {
namespace {

Result<std::unique_ptr<int>> made(bool ok) {
    if (!ok) return Failure{"\"Tercih.dat\" açılamadı: Permission denied"};
    return std::make_unique<int>(7);
}

Result<void> done(bool ok) {
    if (!ok) return Failure{"yazılamadı"};
    return {};
}

TEST(Result, HoldsTheValueOrTheMessageAsWritten) {
    auto good = made(true);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good.value(), 7);
    const std::unique_ptr<int> taken = std::move(good).value();  // a value that only moves
    EXPECT_EQ(*taken, 7);

    const auto bad = made(false);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "\"Tercih.dat\" açılamadı: Permission denied");

    EXPECT_TRUE(done(true).ok());
    EXPECT_EQ(done(false).error(), "yazılamadı");
}

// Debug and RelWithDebInfo builds (the suite's) keep the assertions, although CMake sets
// NDEBUG for RelWithDebInfo; a Release build compiles them out and skips this.
TEST(ResultDeathTest, AskingAFailureForItsValueStopsTheTestBuild) {
#if defined(ZELMOR_ASSERTIONS)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(static_cast<void>(made(false).value()), "assertion failed: ok\\(\\)");
    EXPECT_DEATH(static_cast<void>(done(true).error()), "assertion failed: failed_");
#else
    GTEST_SKIP() << "assertions are compiled out of this build";
#endif
}

}  // namespace
}  // namespace zelmor
