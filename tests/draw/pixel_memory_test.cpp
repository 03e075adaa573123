#include "draw/pixel_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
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

// The share of the picture's pixel memory that is in memory already, before anything
// is written: what was made ready is, fresh memory is not (a huge page's first touch,
// one fault, costs as much as hundreds of small ones, so faults alone do not tell).
double residentShare(const QImage& image) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(image.constBits()) / page * page;
    const auto to = reinterpret_cast<std::uintptr_t>(image.constBits()) +
                    static_cast<std::uintptr_t>(image.sizeInBytes());
    std::vector<unsigned char> in((to - from + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0) return -1;
    return static_cast<double>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; })) /
           static_cast<double>(in.size());
}

// An open draws on several pictures of a few megabytes at once (the zoomed line, the
// title band, the page): each made ready must still be ready when all are in use.
TEST(PixelMemory, PicturesOfLikeSizesMadeReadyTogetherEachKeepTheirOwnMemory) {
    const QSize sizes[] = {{2006, 384}, {1800, 450}, {704, 1006}};
    std::thread([&sizes] {
        for (const QSize& s : sizes) keepPixelMemoryReady(s.width(), s.height());
    }).join();
    std::vector<QImage> inUse;
    for (const QSize& s : sizes) {
        inUse.push_back(newPixelImage(s.width(), s.height(), s.height()));
        EXPECT_EQ(residentShare(inUse.back()), 1.0) << s.width() << " x " << s.height();
    }
    // Memory nobody made ready is not there until it is written.
    EXPECT_LT(residentShare(newPixelImage(1500, 700, 700)), 0.5);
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
