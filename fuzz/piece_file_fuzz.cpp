// Arbitrary bytes as a piece file. A file the reader takes must be one the program can
// work with: its lines derive pitch, pass the measure check, and save to bytes that read
// back to the same bytes.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "model/measure_check.h"
#include "model/piece_file.h"
#include "model/pitch.h"

using namespace zelmor;

namespace {

// What opening the file puts in place of the open piece, for the model's own passes.
Score opened(LoadedPiece&& loaded) {
    Score score;
    score.FileVersion = loaded.FileVersion;
    score.Header = loaded.Header;
    score.LineTable = std::move(loaded.Lines);
    return score;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const PitchTables tables = PitchTables::built();
    static fuzz::IgnoringDialogs dialogs;

    const std::vector<std::uint8_t> bytes(data, data + size);
    LoadedPiece loaded;
    if (!parsePieceBytes(bytes, loaded).ok()) return 0;

    Score score = opened(std::move(loaded));
    // Each line is derived as storing it would: from CurrentLine, loaded with the line.
    for (int n = 1; n <= kLineCapacity; ++n) {
        if (score.line(n).Count < 1) continue;
        score.CurrentLine = score.line(n);
        ses(score, n, tables, dialogs);
    }
    Mn_mezür_Click(score, kLineCapacity, dialogs);

    const std::vector<std::uint8_t> saved = buildPieceBytes(score);
    LoadedPiece again;
    if (!parsePieceBytes(saved, again).ok()) std::abort();  // we wrote a file we refuse
    Score reopened = opened(std::move(again));
    if (buildPieceBytes(reopened) != saved) std::abort();  // open then save changed bytes
    return 0;
}
