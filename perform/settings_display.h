#pragma once

// The rows of the settings list List3: 31 for a passage, 12 for the line pseudo-passage.
// A row's index names its setting; the editors dispatch on it.

#include <string>
#include <vector>

#include "model/genus.h"
#include "model/score.h"
#include "perform/passage_time.h"

namespace zelmor {

constexpr int kPassageRows = 31;
constexpr int kLinePassageRows = 12;

// Display names of the stored codes; empty when a code is not in the table.
std::string instrumentName(const FixedText<5>& code);
std::string rhythmName(const FixedText<5>& code);
std::string unitNoteName(int unitNote);
std::string tempoModeName(int mode);
std::string ahenkName(int komas);  // the seven ahenk levels

// PasajGöster: passage i's rows; repairs its çeşni choice in the header first.
std::vector<std::string> PasajGöster(PieceHeader& header, int i, const std::string& KalıpAdı,
                                     const GenusTable& genera, const CesniNameTable& cesniNames);
// PasajGösterSatır: the rows of the line pseudo-passage.
std::vector<std::string> PasajGösterSatır(const PieceHeader& header);

}  // namespace zelmor
