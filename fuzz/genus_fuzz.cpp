// Arbitrary bytes as "Cinsler.dat": a refused file leaves the table as it was, a taken
// one holds only offsets inside their limit.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "model/genus.h"

using namespace zelmor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchFolder() + "/Cinsler.dat";
    fuzz::writeBytes(path, data, size);

    GenusTable defaults;
    BuildDefaultGenera(defaults);
    GenusTable table = defaults;
    const auto loaded = loadGenusFile(path, table);
    if (!loaded.ok()) {
        for (int i = 0; i < 50; ++i)
            if (table[i].Offsets != defaults[i].Offsets || table[i].Name != defaults[i].Name) std::abort();
        return 0;
    }
    if (!loaded.value()) std::abort();  // the file is there
    for (const auto& g : table)
        for (auto o : g.Offsets)
            if (o < -kOffsetLimit || o > kOffsetLimit) std::abort();
    return 0;
}
