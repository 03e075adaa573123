// Arbitrary bytes as one line (the packed LineRecord of a piece or an undo slot; short
// input is padded with zeros), drawn as the page draws a stored line, as the editor draws
// it with its layout, and at zoom scale from the laid-out positions.
#include <algorithm>
#include <vector>

#include "fuzz/drawing_support.h"
#include "model/packed_io.h"

using namespace zelmor;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startHeadlessQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::DrawingBench bench;
    static const Score pristine = bench.score;

    std::vector<std::uint8_t> bytes(kLineBytes, 0);
    std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
    LineRecord line;
    if (!unpack(bytes, line)) std::abort();  // a full-sized record always unpacks
    // Any Count: the undo file hands its slot back as it finds it.

    bench.score = pristine;
    bench.drawBothScales(line);
    return 0;
}
