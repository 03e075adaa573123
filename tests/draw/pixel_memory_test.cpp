#include "draw/pixel_memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace zelmor {
namespace {

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// The sanitizers' own bookkeeping touches fresh pages of its own for every first write.
bool countsFaults() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#else
    return true;
#endif
}

// Faults taken while every pixel of a new picture of width × height (memory for `rows`)
// is written, and whether it then shows the colour written.
long faultsFillingANewPicture(int width, int height, int rows, bool& shown) {
    const long before = minorFaults();
    QImage image = newPixelImage(width, height, rows);
    image.fill(0xff102030u);
    const long faults = minorFaults() - before;
    shown = image.pixel(0, 0) == 0xff102030u && image.pixel(width - 1, height - 1) == 0xff102030u;
    return faults;
}

TEST(PixelMemory, MemoryMadeReadyAtStartUpIsTakenByTheFirstPictureOfItsSize) {
    // A thread made it ready, as the start-up does.
    std::thread([] { keepPixelMemoryReady(669, 2400); }).join();
    bool shown = false;
    const long ready = faultsFillingANewPicture(669, 1200, 2400, shown);
    EXPECT_TRUE(shown);
    bool freshShown = false;
    const long fresh = faultsFillingANewPicture(1400, 1200, 3000, freshShown);  // too large for it
    EXPECT_TRUE(freshShown);
    if (!countsFaults()) GTEST_SKIP() << "page faults are not ours to count under a sanitizer";
    EXPECT_LE(ready, 4) << "fresh memory took " << fresh;
    EXPECT_GT(fresh, ready);
}

TEST(PixelMemory, HeapTakenAheadIsTouchedElsewhereAndThenServesTheWindowsThread) {
    if (!countsFaults()) GTEST_SKIP() << "the sanitizers bring their own heap";
    const std::size_t bytes = std::size_t{24} << 20;
    std::vector<void*> ahead = takeHeapAhead(bytes);
    ASSERT_FALSE(ahead.empty());
    std::thread([&ahead] { touchAndFreeHeapAhead(ahead); }).join();
    // Small pieces, as the text stamps of an open are, twelve megabytes of them.
    const long before = minorFaults();
    std::vector<char*> pieces;
    for (int i = 0; i < 3000; ++i) {
        auto* p = static_cast<char*>(std::malloc(4000));
        std::fill(p, p + 4000, static_cast<char>(i));
        pieces.push_back(p);
    }
    const long faults = minorFaults() - before;
    for (char* p : pieces) std::free(p);
    EXPECT_LE(faults, 64);
}

}  // namespace
}  // namespace zelmor
