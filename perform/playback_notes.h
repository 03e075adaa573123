#pragma once

// Entering the plan view rebuilds, from the lines and their passage marks, the playback
// note list, the preview x table and every passage's position; passages that lost an
// end are repaired and every entry gets its melodic direction.

#include <vector>

#include "model/passage_levels.h"
#include "perform/plan_state.h"
#include "platform/dialogs.h"

namespace zelmor {

// Line 1 must hold at least this many elements before the plan view opens.
constexpr int kPlanMinimumFirstLine = 10;

// Whether the plan view may open: false, with the message shown, when line 1 is too short.
bool planCanOpen(const Score& score, Dialogs& dialogs);

// On entering the plan view: the passage list from the names, the positions cleared and rebuilt
// from the marks, the playback list and PreviewXTable.
void buildPlaybackNotes(Score& score, PerformState& plan, Dialogs& dialogs);

// Passages that lost an end, or whose end came to lie before their start, are mended,
// each with its message. A passage's own notes are the elements it held between its marks
// as the user last saw them (Score::PassageElements, model/passage_levels.h), wherever
// edits have put them since. One that lost its start starts on the first of them still in
// the piece, one that lost its end, or whose end lies before its start, ends on the last of
// them from its start on; one that has none of them left is deleted. No passage is put on
// a note that was never its own. The message says whether the end was deleted or moved
// with "taşı" and waits to be pasted (its mark among `waiting`, the marks of such notes).
// The deletions come back as a renumbering, which the marks kept outside the lines must
// follow.
[[nodiscard]] PassageRenumbering RepairPassages(Score& score, PerformState& plan, Dialogs& dialogs,
                                                const std::vector<PassageMarkLevels>& waiting = {});

void SeyirYönüBul(PerformState& plan);

// PreviewX of an element: (X + XShift) × 2 / 3, halves to even.
std::int16_t previewXOf(const ElementRecord& element);

// The list PasajListesi from the stored names, nothing ticked, nothing current.
void rebuildPassageList(const Score& score, PassageList& list);

// The passage table as entering the plan view makes it (positions from the marks, the
// repairs with their messages), and the marks rewritten from it, as the page view does.
// For a write of the piece outside the plan view: the marks follow every edit, the
// table only this, and the file keeps only the table. Returns how the repairs
// renumbered the passages. `waiting`: the marks of notes moved and not yet pasted.
PassageRenumbering passagesFromMarks(Score& score, Dialogs& dialogs,
                                     const std::vector<PassageMarkLevels>& waiting = {});

// Before a write of the piece outside the plan view: the table brought up to the marks.
// The editor's line, when it is stored line `editedLine` unchanged, takes the marks the
// table gives back, so that a repair made now is not undone by its next store; otherwise
// its marks follow the renumbering, which is returned for the marks kept elsewhere.
PassageRenumbering passagesBeforeWrite(Score& score, int editedLine, Dialogs& dialogs,
                                       const std::vector<PassageMarkLevels>& waiting = {});

// Deletes passage ind with its settings: the later passages move one slot down with
// theirs.
void PasajSil(Score& score, PerformState& plan, int ind);

}  // namespace zelmor
