#pragma once

#include "model/score.h"
#include "platform/dialogs.h"

namespace zelmor {

// Recomputes the 24 bracket levels beside every element from the passage table: each
// passage start and end takes the lowest free level at its element.
void AssignPassageLevels(Score& score, Dialogs& dialogs);

// Head key-signature rewrites of every line with elements (kept for completeness;
// nothing in the program offers them).
void DonanımGir(Score& score);
void DonanımSil(Score& score);
void DonanımTakas(Score& score);

}  // namespace zelmor
