#pragma once

// Checks of what the code itself guarantees: an index it validated earlier, a position
// inside a buffer it sized. They run in the Debug and RelWithDebInfo builds (the test
// suite) and in the fuzz builds, and are compiled out of Release (the benchmarks). Never
// a check of outside input: a file or an entry that breaks a rule gets a message, so an
// assertion a fuzz target can reach is a fault of its own.

#if defined(ZELMOR_ASSERTIONS)
#include <cstdio>
#include <cstdlib>

namespace zelmor::detail {
[[noreturn]] inline void assertionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}
}  // namespace zelmor::detail

#define ZELMOR_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::zelmor::detail::assertionFailed(#condition, __FILE__, __LINE__))
#else
// The condition is still compiled, so it cannot rot, but never evaluated.
#define ZELMOR_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
