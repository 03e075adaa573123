#pragma once

// A line built element by element for the editing tests, and the editor around it.

#include <gtest/gtest.h>

#include <string>

#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "model/score.h"
#include "platform/lock_keys.h"
#include "tests/support/fixed_lock_keys.h"
#include "tests/support/recording_edit_host.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::testing {

inline ElementRecord note(int position, int value = 8, const char* stem = nullptr, int width = 12) {
    ElementRecord e;
    e.Kind = static_cast<std::uint8_t>(position);
    e.NoteValue = static_cast<std::uint8_t>(value);
    e.Width = static_cast<std::uint8_t>(width);
    e.NoteSize = 30;
    e.Stem.assignRaw(stem ? stem : (position <= 14 ? "p" : "d"));
    return e;
}

inline ElementRecord bar(int kind = 43) {
    ElementRecord e;
    e.Kind = static_cast<std::uint8_t>(kind);
    e.Width = 5;
    return e;
}

struct EditFixture : ::testing::Test {
    Score score;
    EditorState st;
    RecordingEditHost host;
    FixedLockKeys locks;
    ScriptedDialogs dialogs;

    LineRecord& line() { return score.CurrentLine; }
    ElementRecord& E(int i) { return score.CurrentLine.Elements[static_cast<std::size_t>(i)]; }
    // Appends an element; its passage-mark levels carry its index so moves can be seen.
    int add(const ElementRecord& e, int x = 0) {
        const int i = ++line().Count;
        E(i) = e;
        E(i).X = static_cast<std::int16_t>(x ? x : 40 * i);
        line().PassageMarks[static_cast<std::size_t>(i)].fill(static_cast<std::uint8_t>(i));
        return i;
    }
    int mark(int i) const { return score.CurrentLine.PassageMarks[static_cast<std::size_t>(i)][0]; }
};

}  // namespace zelmor::testing
