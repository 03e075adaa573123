#include "draw/pixel_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zelmor {
namespace {

// The share of the picture's pixel memory that is in memory already, before anything
// is written to it.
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

// The edit canvas is drawn afresh after every edit: the memory of the picture it drops
// serves the next one of its size, already there; a picture of a size nothing gave back
// takes fresh memory, which is not there until it is written. Nothing kept by what ran
// before in this process counts.
TEST(PixelMemory, AGonePicturesMemoryServesTheNextOfItsSize) {
    releaseKeptPictureMemory();
    EXPECT_EQ(keptPictureBytes(), 0u);
    const uchar* bits = nullptr;
    {
        QImage gone = newPixelImage(2006, 384);
        gone.fill(0xff102030u);
        bits = gone.constBits();
    }
    const QImage next = newPixelImage(2006, 384);
    EXPECT_EQ(next.constBits(), bits);
    EXPECT_EQ(residentShare(next), 1.0);
    EXPECT_LT(residentShare(newPixelImage(4000, 2600)), 0.5);
}

// The preview grows by a strip per stored line: within the room its memory keeps it
// grows over the same memory, keeping what was drawn; past that room, or while another
// image shares the memory, it does not.
TEST(PixelMemory, APictureGrowsInPlaceOnlyWithinItsRoomAndAlone) {
    QImage strips = newPixelImage(669, 128, 1280);
    ASSERT_GE(pixelCapacityRows(strips), 1280);
    strips.fill(0xff405060u);
    const QImage grown = regrowInPlace(strips, 1000);
    ASSERT_FALSE(grown.isNull());
    EXPECT_EQ(grown.height(), 1000);
    EXPECT_EQ(grown.constBits(), strips.constBits());
    EXPECT_EQ(grown.pixel(668, 127), 0xff405060u);
    EXPECT_TRUE(regrowInPlace(strips, pixelCapacityRows(strips) + 1).isNull());
    QImage alone = newPixelImage(669, 128, 1280);
    const QImage shared = alone;
    EXPECT_TRUE(regrowInPlace(alone, 600).isNull());
    // Memory from elsewhere holds its own height only.
    const QImage plain(669, 128, QImage::Format_RGB32);
    EXPECT_EQ(pixelCapacityRows(plain), 128);
    EXPECT_TRUE(regrowInPlace(plain, 129).isNull());
}

}  // namespace
}  // namespace zelmor
