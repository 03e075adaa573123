#pragma once

// Large working memory in runs aligned to 2 MB and advised for huge pages. On this class
// of machine the first touch of each fresh 4 KB page costs tens of microseconds, so
// filling tens of fresh megabytes once costs more than the work done in them; a huge
// page is one fault per 2 MB. Untouched parts of a run cost address space only.

#include <cstddef>

namespace zelmor {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

struct HugePageRun {
    void* base = nullptr;   // null when the system gave none
    std::size_t bytes = 0;  // a whole number of huge pages
};

// A run of at least `bytes`, not initialised beyond what fresh memory holds (zeros).
HugePageRun takeHugePageRun(std::size_t bytes);
void giveBackHugePageRun(const HugePageRun& run);

}  // namespace zelmor
