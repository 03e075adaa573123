#pragma once

// Automatic beam joins: the secondary beams of a two- to four-note group chosen from
// its rhythm by a fixed table. Rhythms outside the table keep the codes they had.

#include <optional>
#include <string>
#include <vector>

#include "edit/edit_host.h"
#include "model/records.h"

namespace zelmor {

// The join codes (one per gap) the table gives for note values `values` (8, 16, 32,
// 64) with dots `dots`; nullopt for a rhythm the table does not list.
std::optional<std::vector<int>> beamJoinCodesFor(const std::vector<int>& values,
                                                 const std::vector<int>& dots);

// Writes the join codes of the group first..last (already marked), then marks the
// last member for redrawing, redraws and focuses the canvas. A
// quarter or longer member refuses with a message and changes nothing.
void AssignBeamJoins(LineRecord& line, int first, int last, EditHost& host);

}  // namespace zelmor
