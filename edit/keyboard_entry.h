#pragma once

// The keyboard editor of the edit canvas: one key-down handler over the line being
// edited, with a fixed order of checks before its table of keys.

#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/score.h"
#include "platform/dialogs.h"
#include "platform/lock_keys.h"

namespace zelmor {

struct KeyboardContext {
    const LockKeyState& locks;
    int programVersion = 0;
    // Asks which value a triplet of unequal notes takes (digit 1).
    Dialogs& dialogs;
};

// `keyCode` in the virtual-key numbering and `shift` as the bit set of edit/key_codes.h.
void Picture1_KeyDown(Score& score, EditorState& st, EditHost& host, const KeyboardContext& ctx, int keyCode,
                      int shift);

// The steps of the table, for the mouse editor and the tests.
// Writes a note of the keypad's value right after the cursor (keypad 1 = 64th .. 7 = whole).
void writeKeypadNote(Score& score, EditorState& st, EditHost& host, int keypadDigit);
// Appends the Space key's bar line at the end of the line.
void appendBarLine(Score& score, EditorState& st, EditHost& host);

// The accidental cycles of B, D and N.
int flatCycle(int koma);
int sharpCycle(int koma);
int naturalToggle(int koma);

}  // namespace zelmor
