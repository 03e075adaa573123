// Starts as the program does, then reports on one line whether its heap came in huge
// pages, whether a block of a few megabytes came from that heap or from a mapping of its
// own, the tunables its environment now holds, whether the restart mark is left in it,
// and its last argument. Its first argument is the program link to read ("-" for
// the usual one).

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/start_up.h"

namespace {

bool heapInHugePages() {
    for (int i = 0; i < 4000; ++i) {
        void* p = std::malloc(1000);  // small pieces come from the heap itself
        std::memset(p, 1, 1000);
    }
    FILE* maps = std::fopen("/proc/self/smaps", "r");
    if (!maps) return false;
    char line[512];
    bool inHeap = false, advised = false;
    while (std::fgets(line, sizeof line, maps)) {
        if (std::strstr(line, "[heap]")) {
            inHeap = true;
        } else if (inHeap && std::strncmp(line, "VmFlags:", 8) == 0) {
            advised = std::strstr(line, " hg") != nullptr;
            break;
        }
    }
    std::fclose(maps);
    return advised;
}

bool largeBlocksInTheHeap() {
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    static void* volatile block;  // taken for real, not elided
    block = std::malloc(std::size_t{4} << 20);
    const bool inHeap = mallinfo2().hblkhd == mappedBefore;
    std::free(block);
    return inHeap;
}

}  // namespace

int main(int argc, char** argv) {
    const char* link = argc > 1 && std::strcmp(argv[1], "-") != 0 ? argv[1] : "/proc/self/exe";
    zelmor::prepareProcess(argv, link);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    bool marked = false;
    for (char** e = environ; *e; ++e) marked = marked || std::strncmp(*e, "ZELMOR_RESTARTED", 16) == 0;
    std::printf("%s|%s|%s|%s|%s\n", heapInHugePages() ? "huge" : "ordinary",
                largeBlocksInTheHeap() ? "in heap" : "mapped", tunables ? tunables : "(none)",
                marked ? "marked" : "clean", argv[argc - 1]);
    return 0;
}
