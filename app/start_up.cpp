#include "app/start_up.h"

#include <malloc.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draw/speed_measures.h"
#include "draw/text_preparation.h"

namespace zelmor {
namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePageHeap = "glibc.malloc.hugetlb=1";
// Set in the restarted process to the tunables the user gave ("-" for none), so that
// it neither restarts again nor hands our setting on to the programs it starts.
constexpr const char* kRestarted = "ZELMOR_RESTARTED_FOR_HUGE_PAGES";
constexpr const char* kNoTunables = "-";

void restoreTunables(const char* given) {
    if (std::strcmp(given, kNoTunables) == 0)
        unsetenv(kTunables);
    else
        setenv(kTunables, given, 1);
}

// Blocks up to this size come from the heap itself, in huge pages, instead of mappings
// of their own faulted in page by page and given back when freed (the C library's own
// threshold starts at 128 KB and grows only as such blocks are freed). An open's largest
// blocks (scaled pictures, layouts) are a few megabytes; pictures of their own come from
// draw/pixel_memory.
constexpr int kHeapBlockLimit = 16 << 20;

void keepLargeBlocksInTheHeap() {
    if (mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit) != 1)
        std::fprintf(stderr, "zelmor: the heap keeps its own threshold for large blocks\n");
}

// Restarts the program with its heap in huge pages, where it can; the restarted program
// returns from here.
void restartWithHugePageHeap(char** argv, const char* programLink) {
    if (const char* given = std::getenv(kRestarted)) {
        const std::string tunables = given;
        unsetenv(kRestarted);
        restoreTunables(tunables.c_str());
        return;
    }
    if (!argv || !argv[0]) return;
    // Started through the dynamic loader the process has no loader base of its own, and
    // the program link names the loader, not the program.
    if (getauxval(AT_BASE) == 0) return;
    const char* given = std::getenv(kTunables);
    if (given && std::strstr(given, "glibc.malloc.hugetlb")) return;  // the user's own choice
    char self[4096];
    const ssize_t n = readlink(programLink, self, sizeof self - 1);
    if (n <= 0) return;
    self[n] = '\0';
    const std::string before = given ? given : kNoTunables;
    const std::string tunables = given && *given ? std::string(given) + ":" + kHugePageHeap : kHugePageHeap;
    if (setenv(kRestarted, before.c_str(), 1) != 0) return;
    if (setenv(kTunables, tunables.c_str(), 1) == 0) execv(self, argv);  // by the file's own path: same name
    // Still here: the program goes on as it was started.
    unsetenv(kRestarted);
    restoreTunables(before.c_str());
}

}  // namespace

bool plainStart() {
    const char* plain = std::getenv("ZELMOR_PLAIN_START");
    return plain && *plain && std::strcmp(plain, "0") != 0;
}

void prepareProcess(char** argv, const char* programLink) {
    if (plainStart()) return;
    restartWithHugePageHeap(argv, programLink);
    keepLargeBlocksInTheHeap();
}

void prepareStartUp(const std::vector<CanvasFont>& textFonts) {
    setDrawingSpeedMeasures(!plainStart());
    readyTextMaking(textFonts);
}

void waitForStartUpPreparation() { waitForTextMakingReady(); }

}  // namespace zelmor
