#include "draw/pixel_memory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "draw/speed_measures.h"
#include "platform/huge_pages.h"

namespace zelmor {
namespace {

// One piece of pixel memory, shared by the images made over it.
struct Block {
    uchar* base;
    std::size_t bytes;
    bool mapped;  // from mmap (huge pages), else from the C library
    std::atomic<int> images{0};
};

// Blocks by their first byte, so that an image's memory is recognised by its bits.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<const uchar*, Block*>& registry() {
    static auto* r = new std::unordered_map<const uchar*, Block*>();  // outlives every image
    return *r;
}

// Memory of images that are gone, kept for the next image of about its size: a canvas
// that is drawn afresh many times a second (the edit canvas after every edit) then
// finds its pages already there instead of faulting them in again.
constexpr std::size_t kKeptBytes = std::size_t{96} << 20;
constexpr std::size_t kKeptBlocks = 8;
struct Kept {
    std::vector<Block*> blocks;
    std::size_t bytes = 0;
};
Kept& kept() {
    static auto* k = new Kept();  // outlives every image
    return *k;
}

void freeBlock(Block* b) {
    if (b->mapped)
        giveBackHugePageRun({b->base, b->bytes});
    else
        std::free(b->base);
    delete b;
}

Block* findBlock(const uchar* bits) {
    std::lock_guard lock(registryMutex());
    const auto it = registry().find(bits);
    return it == registry().end() ? nullptr : it->second;
}

void releaseImage(void* info) {
    auto* b = static_cast<Block*>(info);
    if (b->images.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::lock_guard lock(registryMutex());
    registry().erase(b->base);
    Kept& k = kept();
    if (drawingSpeedMeasuresOn() && k.blocks.size() < kKeptBlocks && k.bytes + b->bytes <= kKeptBytes) {
        k.blocks.push_back(b);
        k.bytes += b->bytes;
        return;
    }
    freeBlock(b);
}

// A kept block that holds `bytes` without wasting more than as much again; of blocks
// that fit alike, the one given back last, whose pages are the likeliest still cached.
Block* reuseBlock(std::size_t bytes) {
    std::lock_guard lock(registryMutex());
    Kept& k = kept();
    auto best = k.blocks.end();
    for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it)
        if ((*it)->bytes >= bytes && (*it)->bytes <= 2 * bytes + kHugePageBytes &&
            (best == k.blocks.end() || (*it)->bytes <= (*best)->bytes))
            best = it;
    if (best == k.blocks.end()) return nullptr;
    Block* b = *best;
    k.blocks.erase(best);
    k.bytes -= b->bytes;
    registry()[b->base] = b;
    return b;
}

Block* newBlock(std::size_t bytes) {
    if (Block* b = reuseBlock(bytes)) return b;
    auto* b = new Block{nullptr, 0, false, {}};
    if (bytes >= kLargeImageBytes) {
        const HugePageRun run = takeHugePageRun(bytes);
        b->base = static_cast<uchar*>(run.base), b->bytes = run.bytes, b->mapped = run.base != nullptr;
    }
    if (!b->base) {
        b->bytes = (std::max<std::size_t>(bytes, 64) + 63) / 64 * 64;
        b->base = static_cast<uchar*>(std::aligned_alloc(64, b->bytes));
        if (!b->base) {
            delete b;
            return nullptr;
        }
    }
    std::lock_guard lock(registryMutex());
    registry()[b->base] = b;
    return b;
}

QImage imageOver(Block* b, int width, int height) {
    b->images.fetch_add(1, std::memory_order_relaxed);
    return QImage(b->base, width, height, qsizetype(width) * 4, QImage::Format_RGB32, releaseImage, b);
}

}  // namespace

QImage newPixelImage(int width, int height, int capacityRows) {
    width = std::max(1, width);
    height = std::max(1, height);
    const std::size_t rows = static_cast<std::size_t>(std::max(height, capacityRows));
    Block* b = newBlock(rows * static_cast<std::size_t>(width) * 4);
    if (!b) return QImage(width, height, QImage::Format_RGB32);
    return imageOver(b, width, height);
}

int pixelCapacityRows(const QImage& image) {
    if (image.isNull()) return 0;
    const Block* b = findBlock(image.constBits());
    if (!b || image.bytesPerLine() <= 0) return image.height();
    return static_cast<int>(b->bytes / static_cast<std::size_t>(image.bytesPerLine()));
}

QImage regrowInPlace(const QImage& image, int height) {
    if (image.isNull() || height < 1 || image.format() != QImage::Format_RGB32 || !image.isDetached())
        return {};
    Block* b = findBlock(image.constBits());
    if (!b || b->images.load(std::memory_order_acquire) != 1 ||
        image.bytesPerLine() != qsizetype(image.width()) * 4 ||
        static_cast<std::size_t>(height) * static_cast<std::size_t>(image.bytesPerLine()) > b->bytes)
        return {};
    return imageOver(b, image.width(), height);
}

std::size_t keptPictureBytes() {
    std::lock_guard lock(registryMutex());
    return kept().bytes;
}

void releaseKeptPictureMemory() {
    std::vector<Block*> gone;
    {
        std::lock_guard lock(registryMutex());
        gone.swap(kept().blocks);
        kept().bytes = 0;
    }
    for (Block* b : gone) freeBlock(b);
}

}  // namespace zelmor
