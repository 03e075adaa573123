// Arbitrary bytes as "Tercih.dat": a new piece takes its defaults from it, and every
// setting it takes must be one the preferences dialog can show.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "model/new_piece.h"

using namespace zelmor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::scratchFolder();
    fuzz::writeBytes(folder + "/Tercih.dat", data, size);

    Score score;
    eseratamaları(score, folder);
    const PieceHeader& h = score.Header;
    if (h.LineStyles.Dolap > 2 || h.LineStyles.Saz > 2 || h.LineStyles.Syllable > 3) std::abort();
    if (h.TieWidthScreen < 1 || h.TieWidthScreen > 3 || h.TieWidthPrint < 1 || h.TieWidthPrint > 3)
        std::abort();
    if (h.LyricPlacement > 2) std::abort();
    if (h.TripletOption != kTrue && h.TripletOption != kFalse) std::abort();
    return 0;
}
