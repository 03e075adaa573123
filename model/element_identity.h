#pragma once

// The identities of the piece's elements (ElementIdentity, model/records.h). Every element
// of the rows and of the edited line has one: an element read from a file or made by an
// edit gets a new one, and it keeps it wherever it is moved.

#include "model/score.h"

namespace zelmor {

// A number no element of this run has had.
ElementIdentity newElementIdentity();

// Each element 1..Count of `line` without an identity gets a new one.
void identifyElements(LineRecord& line);
// Each element of every row of the piece without an identity gets a new one.
void identifyElements(Score& score);

}  // namespace zelmor
