// Arbitrary bytes as a piece file. A file the reader takes is opened as the program
// opens it and every line is drawn at both scales, its header (fonts, key signature,
// line styles) included. Lines that hold nothing at all draw alike, so one of them is
// drawn for all.
#include <vector>

#include "fuzz/drawing_support.h"
#include "model/piece_file.h"

using namespace zelmor;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startHeadlessQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::DrawingBench bench;

    const std::vector<std::uint8_t> bytes(data, data + size);
    LoadedPiece loaded;
    if (!parsePieceBytes(bytes, loaded).ok()) return 0;

    Score& score = bench.score;
    score.FileVersion = loaded.FileVersion;
    score.Header = loaded.Header;
    score.LineTable = std::move(loaded.Lines);
    bool blankDrawn = false;
    for (int n = 1; n <= kLineCapacity; ++n) {
        const bool blank = score.line(n) == LineRecord{};
        if (blank && blankDrawn) continue;
        blankDrawn |= blank;
        LineRecord line = score.line(n);
        bench.drawBothScales(line);
    }
    return 0;
}
