#include "platform/huge_pages.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace zelmor {
namespace {

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Whether the kernel gives huge pages to memory advised for them.
bool hugePagesOnAdvice() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

// The pictures and the passage buffers take their large memory here: whole huge pages
// on a huge page's boundary, and written whole the first time with about one fault for
// each huge page instead of one for every 4 KB.
TEST(HugePages, RunsAreWholeAlignedHugePagesFilledInFewFaults) {
    const std::size_t sizes[] = {1, kHugePageBytes / 2, kHugePageBytes, kHugePageBytes + 1,
                                 9 * kHugePageBytes};
    for (const std::size_t bytes : sizes) {
        const HugePageRun run = takeHugePageRun(bytes);
        ASSERT_NE(run.base, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(run.base) % kHugePageBytes, 0u) << bytes;
        EXPECT_EQ(run.bytes % kHugePageBytes, 0u) << bytes;
        EXPECT_GE(run.bytes, bytes);
        EXPECT_LT(run.bytes, bytes + kHugePageBytes);
        const long before = minorFaults();
        std::memset(run.base, 0x5a, run.bytes);
        const long faults = minorFaults() - before;
        EXPECT_EQ(static_cast<unsigned char*>(run.base)[run.bytes - 1], 0x5a);
        giveBackHugePageRun(run);
        if (hugePagesOnAdvice()) {
            EXPECT_LE(faults, static_cast<long>(run.bytes / kHugePageBytes) * 4 + 8) << bytes;
        }
    }
}

}  // namespace
}  // namespace zelmor
