#pragma once

// The document session over a new piece in a temporary folder, with the real glyphs, a
// quiet window and scripted dialogs: the edit view shows a line built element by element.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "edit/editor_state.h"
#include "model/pitch.h"
#include "model/undo_history.h"
#include "session/document_session.h"
#include "tests/edit/edit_fixture.h"
#include "tests/support/fixed_lock_keys.h"
#include "tests/support/quiet_session_window.h"
#include "tests/support/sample_line.h"
#include "tests/support/scripted_dialogs.h"

namespace zelmor::testing {

// The line built element by element is EditFixture's.
struct SessionFixture : EditFixture {
    QTemporaryDir dir;
    UndoHistory undo{dialogs};
    SampleGlyphs glyphs = loadSampleGlyphs();
    PitchTables pitch = PitchTables::built();
    PerformState perform;
    QuietSessionWindow window;
    DocumentSession doc{{score, st, undo, dialogs, glyphs.glyphs, pitch, perform, dir.path().toStdString()},
                        window};
    LineEditor& editor = doc.lineEditor();

    void SetUp() override {
        doc.makeViewCanvases(QColor(223, 223, 187));
        doc.makeStartPictures(QColor(223, 223, 187));
        ASSERT_TRUE(undo.open(path("temp.001")).ok());
        dialogs.files.push_back(path("eser.EVD"));
        dialogs.answers.push_back(MsgAnswer::Ok);  // a new piece of that name
        doc.openFile();
        ASSERT_TRUE(score.pieceOpen());
        dialogs.shown.clear();
        doc.switchView(DocumentView::Edit);
    }
    void TearDown() override { undo.closeAndRemove(); }

    std::string path(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // The line built so far becomes line `n` of the piece and is shown in the editor.
    void show(int n = 2) {
        score.line(n) = line();
        doc.switchView(DocumentView::Edit);
        dialogs.answers.push_back(MsgAnswer::No);  // edits of the line shown before, if any
        doc.chooseLine(n);
        dialogs.answers.clear();
    }
    void key(int code, int shift = 0) { doc.keyDown(code, shift, locks); }
    // A right drag over elements first..last, then button `button` of the selection toolbar.
    void toolbar(int first, int last, int button) {
        st.SelectionFirst = static_cast<std::int16_t>(first);
        st.SelectionLast = static_cast<std::int16_t>(last);
        doc.toolbarButton(button);
    }
    // Undo steps taken since the slot `from` (each step moves the ring one slot on).
    int stepsSince(int from) const {
        return (undo.UndoSlot - from + UndoHistory::kSlots) % UndoHistory::kSlots;
    }
};

}  // namespace zelmor::testing
