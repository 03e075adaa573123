#include "draw/pixel_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelmor {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHeapBlock = std::size_t{8} << 20;  // taken ahead in blocks of this size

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
        munmap(b->base, b->bytes);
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
    if (k.blocks.size() < kKeptBlocks && k.bytes + b->bytes <= kKeptBytes) {
        k.blocks.push_back(b);
        k.bytes += b->bytes;
        return;
    }
    freeBlock(b);
}

// A kept block that holds `bytes` without wasting more than as much again.
Block* reuseBlock(std::size_t bytes) {
    std::lock_guard lock(registryMutex());
    Kept& k = kept();
    auto best = k.blocks.end();
    for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it)
        if ((*it)->bytes >= bytes && (*it)->bytes <= 2 * bytes + kHugePage &&
            (best == k.blocks.end() || (*it)->bytes < (*best)->bytes))
            best = it;
    if (best == k.blocks.end()) return nullptr;
    Block* b = *best;
    k.blocks.erase(best);
    k.bytes -= b->bytes;
    registry()[b->base] = b;
    return b;
}

Block* newBlock(std::size_t bytes, bool reuse = true) {
    if (reuse)
        if (Block* b = reuseBlock(bytes)) return b;
    auto* b = new Block{nullptr, 0, false, {}};
    if (bytes >= kLargeImageBytes) {
        // Over-map by one huge page, then give back what lies outside the aligned run.
        const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* raw =
            mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED) {
            auto* start = static_cast<uchar*>(raw);
            const auto at = reinterpret_cast<std::uintptr_t>(start);
            uchar* aligned = start + ((kHugePage - at % kHugePage) % kHugePage);
            if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
            uchar* end = start + size + kHugePage;
            if (end > aligned + size)
                munmap(aligned + size, static_cast<std::size_t>(end - (aligned + size)));
            madvise(aligned, size, MADV_HUGEPAGE);
            b->base = aligned, b->bytes = size, b->mapped = true;
        }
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

void keepPixelMemoryReady(int width, int rows) {
    if (width < 1 || rows < 1) return;
    // Memory of its own: the pictures made ready one after another would otherwise all
    // be handed the one block the first of them gave back.
    Block* b = newBlock(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4, false);
    if (!b) return;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    volatile uchar* bytes = b->base;
    for (std::size_t i = 0; i < b->bytes; i += page) bytes[i] = 0;
    // Given back as a gone picture's memory is: kept while there is room for it.
    b->images.fetch_add(1, std::memory_order_relaxed);
    releaseImage(b);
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

std::vector<void*> takeHeapAhead(std::size_t bytes) {
    // Blocks under the mapping threshold come from the heap itself, and freed memory
    // at its top is kept rather than handed back to the system.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(4 * kHeapBlock));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes + 4 * kHeapBlock));
    std::vector<void*> blocks;
    for (std::size_t taken = 0; taken < bytes; taken += kHeapBlock)
        if (void* p = std::malloc(kHeapBlock)) blocks.push_back(p);
    return blocks;
}

void touchAndFreeHeapAhead(const std::vector<void*>& blocks) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (void* p : blocks) {
        volatile char* bytes = static_cast<char*>(p);
        for (std::size_t i = 0; i < kHeapBlock; i += page) bytes[i] = 0;
    }
    for (void* p : blocks) std::free(p);
}

void restartWithHugePageHeap(char** argv) {
    // The mark keeps a process whose C library ignores the setting from starting itself
    // again and again.
    constexpr const char* kMark = "ZELMOR_HUGE_PAGE_HEAP";
    if (std::getenv(kMark)) return;
    setenv(kMark, "1", 1);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) return;
    const std::string value =
        tunables && *tunables ? std::string(tunables) + ":glibc.malloc.hugetlb=1" : "glibc.malloc.hugetlb=1";
    setenv("GLIBC_TUNABLES", value.c_str(), 1);
    // By the file's own path, so the process keeps the program's name (not "exe").
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return;
    self[n] = '\0';
    execv(self, argv);
}

}  // namespace zelmor
