/*
 * Maps anonymous memory, trims it to a 2 MB-aligned run of whole huge pages, and asks for
 * huge-page backing; runs go back through giveBackHugePageRun.
 */
#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace zelmor {

HugePageRun takeHugePageRun(std::size_t bytes) {
    // Rounds up to whole huge pages: 3 MB gives 4 MB. A sum that wraps past the top of size_t
    // leaves size below bytes, which is refused next.
    const std::size_t size = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    if (size == 0 || size < bytes) return {};
    // Over-map by one huge page, then give back what lies outside the aligned run.
    void* raw =
        mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return {};
    auto* start = static_cast<unsigned char*>(raw);
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    // Steps up to the next 2 MB boundary: a mapping that starts 0.5 MB past one moves up 1.5 MB,
    // and an aligned one stays where it is.
    unsigned char* aligned = start + ((kHugePageBytes - at % kHugePageBytes) % kHugePageBytes);
    if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
    unsigned char* end = start + size + kHugePageBytes;
    if (end > aligned + size) munmap(aligned + size, static_cast<std::size_t>(end - (aligned + size)));
    madvise(aligned, size, MADV_HUGEPAGE);
    return {aligned, size};
}

void giveBackHugePageRun(const HugePageRun& run) {
    if (run.base) munmap(run.base, run.bytes);
}

}  // namespace zelmor
