// Arbitrary bytes as "Tercih.dat": a new piece takes its defaults from it, and every
// setting it takes must be one the preferences dialog can show.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "model/new_piece.h"
#include "model/preference_ranges.h"

using namespace zelmor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::scratchFolder();
    fuzz::writeBytes(folder + "/Tercih.dat", data, size);

    Score score;
    eseratamaları(score, folder);
    const PieceHeader& h = score.Header;
    if (!kDolapLineStyles.holds(h.LineStyles.Dolap) || !kSazLineStyles.holds(h.LineStyles.Saz) ||
        !kSyllableLineStyles.holds(h.LineStyles.Syllable))
        std::abort();
    if (!kTieWidths.holds(h.TieWidthScreen) || !kTieWidths.holds(h.TieWidthPrint)) std::abort();
    if (!kLyricPlacements.holds(h.LyricPlacement)) std::abort();
    if (h.TripletOption != kTrue && h.TripletOption != kFalse) std::abort();
    return 0;
}
