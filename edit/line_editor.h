#pragma once

// The line editor: the one way the edited line changes, is undone, stored and left.
//
// Every user action on the edit view (a key, a press or release on the canvas, a button
// of the toolbars and palettes, a paste, a dialog closing with a change, a slider of the
// line panel) runs inside `change`, which compares the line before and after. When what
// the line stores differs, it takes exactly one undo step, lights the changed mark "!"
// and makes sure the line shown is drawn; an action that changes nothing takes none.
// The operations of edit/ never take undo steps or light the mark themselves, so none can
// forget to. A drag settles once, at its release; undo and redo take no step.
//
// A choice that waits for its press (an expression or an ornament carried to its place)
// is one change with that press: no step is taken for the choice, and storing, leaving,
// undoing or any other change before the press takes the choice back, so the line is
// stored or left as it was before it.
//
// It also owns the line's number, whether it has edits not yet stored (`lineChanged`,
// shown as the mark "!"; nothing else sets or clears either) and the rules of leaving it:
// the chooser, the cross, "Kaydet", and the stores that File ▸ Save and closing the
// program make first.

#include <cstdint>
#include <utility>

#include "edit/editor_state.h"
#include "model/piece_commands.h"
#include "model/piece_host.h"
#include "model/score.h"
#include "model/undo_history.h"
#include "platform/dialogs.h"

namespace zelmor {

// What the line editor needs of the line view around the edit canvas.
class LineViewHost {
  public:
    virtual ~LineViewHost() = default;
    // Line `line` is about to be shown: the panels above and below show its neighbours,
    // drawn from copies of their rows; the edited line and the rows stay as they are.
    virtual void showingLine(int line) = 0;
    // Line `line` is shown and drawn: the chooser, its box and the shown line's label
    // name it, and the keys go to the canvas.
    virtual void lineShown(int line) = 0;
    // The mark "!" of edits not yet stored, shown or hidden.
    virtual void showChangedMark(bool shown) = 0;
    // The line shown came back from the history or lost a choice that waited for its
    // press: what is laid over the canvas (the pointer of a placement, the layout handles)
    // follows the line as it is now.
    virtual void lineRestored() = 0;
};

class LineEditor {
  public:
    LineEditor(Score& score, EditorState& editor, UndoHistory& undo, PieceCommands& commands,
               PieceHost& pieceHost, LineViewHost& viewHost, Dialogs& dialogs);
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    // The row of the line table the edited line belongs to and is stored into; 0 until a
    // piece has put one of its lines into the editor.
    int line() const { return line_; }

    // Runs one user action and settles it (see above). Actions may nest: the outermost
    // settles. A choice waiting for its press is taken back first. Returns what the
    // action returns.
    template <class Action>
    decltype(auto) change(Action&& action) {
        Settling settling(*this, false);
        return std::forward<Action>(action)();
    }
    // A press on the edit canvas: the same, but it completes a choice that waits for it.
    template <class Action>
    decltype(auto) press(Action&& action) {
        Settling settling(*this, true);
        return std::forward<Action>(action)();
    }

    // The line has edits not yet stored; the mark "!" is shown exactly then.
    bool lineChanged() const { return changed_; }
    // An expression or an ornament waits for the press that puts it down.
    bool placementWaiting() const;

    // A drag of a layout handle or a slider: its moves change the line as they go, and
    // the whole drag is one step, taken when it ends. Showing, storing, undoing or leaving
    // the line ends a drag whose release never came.
    void beginDrag() { dragging_ = true; }
    void endDrag();
    bool dragging() const { return dragging_; }

    // "GERİ AL" and "YİNELE": the line before or after the last change comes back. No step
    // is taken; a line that differs from the one shown lights the mark. "GERİ AL" while a
    // choice waits for its press takes back that choice alone.
    void undo();
    void redo();

    // Shows line `line` in the editor with a history of its own, starting from it.
    void show(int line);
    // The line chooser or the page's line menu chose `line`: unstored edits of the line
    // shown are asked about first (Yes stores them into their own line), the line shown
    // chosen again too, then `line` is shown.
    void choose(int line);
    // "Kaydet": the line is stored into its row of the piece and the piece is saved.
    void store();
    // Leaving the edit view (the cross): unstored edits are asked about. True when the
    // question was asked.
    bool leave();
    // The question about unstored edits of the line shown; Yes stores them. Either answer
    // settles them: after No the line shown is the stored one again. False, with nothing
    // asked, when there are none.
    bool askToStore();
    // Before a save of the whole piece (File ▸ Save, closing the program): unstored edits of
    // the line shown go into their row, so that the file holds what the window shows.
    void storeUnstoredEdits();
    // File ▸ Save, and the save that closing the program asks for: the unstored edits go
    // into their row first, then the piece is written. False when it could not be.
    bool savePiece();
    // A piece was opened or created: line `line` of it is in the editor, not yet shown.
    void pieceOpened(int line);

    // The line shown changed without a step of its own: a store worked out its pitches and
    // durations, a write of the piece mended its passage marks. It is the state the history
    // holds for the line shown, so an undo of the next change brings it back as shown.
    // Every write of the piece calls it.
    void keepAsShown();

    // The host drew CurrentLine: its layout is current. Without this a settle draws the
    // changed line once more before its step, so that the step holds the line laid out.
    void lineDrawn();

  private:
    struct Settling {
        Settling(LineEditor& e, bool isPress) : editor(e) {
            if (editor.depth_++ == 0 && !isPress) editor.takeBackChoice();
        }
        ~Settling() {
            if (--editor.depth_ == 0) editor.settle();
        }
        LineEditor& editor;
    };
    void settle();
    // A choice waiting for its press is taken back: the line is as it was before the
    // choice. False when none waited.
    bool takeBackChoice();
    void setChanged(bool changed);
    // The cursor drawn on the element it stands at, the line drawn.
    void drawWithCursor();
    // Undo (0) or redo (1).
    void stepThroughHistory(int direction);
    // The line as it stands is the new starting point of the comparison.
    void resettle();
    void load(int line, bool showCursor);

    Score& score_;
    EditorState& editor_;
    UndoHistory& undo_;
    PieceCommands& commands_;
    PieceHost& pieceHost_;
    LineViewHost& viewHost_;
    Dialogs& dialogs_;

    int line_ = 0;
    int depth_ = 0;
    bool dragging_ = false;
    bool changed_ = false;
    // The line at the last settle and at the last drawing, without the one-drawing marks.
    LineRecord settled_{}, drawn_{};
};

// Two lines that store the same bytes: the one-drawing highlight of changed elements aside.
bool sameStoredContent(const LineRecord& a, const LineRecord& b);

}  // namespace zelmor
