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

// What opening the file puts in place of the open piece, for the model's own passes. The
// line table keeps its memory from one execution to the next: a whole piece's table is a
// megabyte, and a fresh one each time costs more in page faults than the passes
// themselves.
void open(const LoadedPiece& loaded, Score& score) {
    LineRows table = std::move(score.LineTable);
    score = Score{};
    table = loaded.Lines;
    score.FileVersion = loaded.FileVersion;
    score.Header = loaded.Header;
    score.LineTable = std::move(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const PitchTables tables = PitchTables::built();
    static fuzz::IgnoringDialogs dialogs;
    static LoadedPiece loaded, again;
    static Score score, reopened;
    static std::vector<std::uint8_t> saved, resaved;

    if (!parsePieceBytes({data, size}, loaded).ok()) return 0;

    open(loaded, score);
    // Each line is derived as storing it would: from CurrentLine, loaded with the line.
    for (int n = 1; n <= kLineCapacity; ++n) {
        if (score.line(n).Count < 1) continue;
        score.CurrentLine = score.line(n);
        ses(score, n, tables, dialogs);
    }
    Mn_mezür_Click(score, kLineCapacity, dialogs);

    buildPieceBytes(score, saved);
    if (!parsePieceBytes(saved, again).ok()) std::abort();  // we wrote a file we refuse
    open(again, reopened);
    buildPieceBytes(reopened, resaved);
    if (resaved != saved) std::abort();  // open then save changed bytes
    return 0;
}
