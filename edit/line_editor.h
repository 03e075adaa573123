#pragma once

// The line editor: the one way the edited line changes and is undone.
//
// Every user action on the edit view (a key, a press or release on the canvas, a button
// of the toolbars and palettes, a paste, a dialog closing with a change, a slider of the
// line panel) runs inside `change`, which compares the line before and after. When what
// the line stores differs, it takes exactly one undo step and makes sure the line shown
// is drawn; an action that changes nothing takes none. The operations of edit/ never
// take undo steps themselves, so none can forget to. A drag settles once, at its
// release; undo and redo take no step.
//
// A choice that waits for its press (an expression or an ornament carried to its place)
// is one change with that press: no step is taken for the choice, and storing, leaving,
// undoing or any other change before the press takes the choice back, so the line is
// stored or left as it was before it.
//
// It also owns the line's number and whether the line has edits not yet stored: the line
// differs from the state it was shown or last stored in (`lineChanged`, shown as the mark
// "!"). An undo back to that state has none. Storing and the question about the edits
// belong to the document session, which tells the editor when the line went into its row.
#include <cstdint>
#include <functional>
#include <utility>

#include "edit/editor_state.h"
#include "model/score.h"
#include "model/undo_history.h"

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
    // CurrentLine laid out and drawn on the edit canvas.
    virtual void redrawLine() = 0;
    // The line panel's sliders show the layout values of `line` (the layout reads the
    // spacing from its slider).
    virtual void lineSlidersFollow(const LineRecord& line) = 0;
    // "GERİ AL" and "YİNELE" are enabled where a step can come back.
    virtual void undoButtonsFollow(bool canUndo, bool canRedo) = 0;
    // The layout handles over the canvas go.
    virtual void leaveHandleMode() = 0;
};

// The line without the flags that ask the next drawing to show an element in red.
LineRecord withoutHighlight(const LineRecord& line);
// The line as the user sees it. Besides the highlight, a drawing writes working values of
// its layout (the spacing step, the dot gap), the points of the curves' handles, and pads
// an empty verse with blanks where a new row holds zeros: none of them is an edit, so a
// line brought back to its row (its notes all deleted, say) is unchanged.
LineRecord asSeen(const LineRecord& line);

class LineEditor {
  public:
    LineEditor(Score& score, EditorState& editor, UndoHistory& undo, LineViewHost& viewHost);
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

    // The line differs from the state it was shown or last stored in; the mark "!" is
    // shown exactly then.
    bool lineChanged() const;
    // An expression or an ornament waits for the press that puts it down.
    bool placementWaiting() const;

    // A drag of a layout handle or a slider: its moves change the line as they go, and
    // the whole drag is one step, taken when it ends. Showing, storing, undoing or leaving
    // the line ends a drag whose release never came.
    void beginDrag() { dragging_ = true; }
    void endDrag();
    bool dragging() const { return dragging_; }

    // "GERİ AL" and "YİNELE": the line before or after the last change comes back. No step
    // is taken. "GERİ AL" while a choice waits for its press takes back that choice alone.
    void undo();
    void redo();

    // Shows line `line` in the editor with a history of its own, starting from it.
    void show(int line);
    // A piece was opened or created: line `line` of it is in the editor, not yet shown.
    void pieceOpened(int line);

    // Before the line is stored, asked about or left: a drag ends, a choice waiting for its
    // press is taken back.
    void settlePending();
    // The line went into its row and the piece was written: what is shown now is the
    // stored state (its worked-out pitches and durations too), the state an undo of the
    // next change comes back to, and no edit.
    void stored();
    // The line went into its row but the piece could not be written: edits it had stay
    // edits until a write takes them or they are dropped, even when the line comes back to
    // the state last written, since its row holds a newer one.
    void storeFailed();
    // The edits are dropped (the question answered "Hayır"): the row comes back.
    void dropEdits();
    // The cursor drawn on the element it stands at, the line drawn.
    void drawWithCursor();

    // The line shown changed without a step of its own: a write of the piece mended its
    // passage marks. It is the state the history holds for the line shown, so an undo of
    // the next change brings it back as shown; a line without edits stays without.
    void keepAsShown();
    // A change of the piece redrew the line in another layout (a font): what the line
    // was shown or stored as is laid out the same way, so the new layout is no edit.
    void relaidOut(const std::function<void(LineRecord&)>& layOut);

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
    // The mark "!" and the history's buttons follow the line.
    void showMark();
    // Undo (0) or redo (1).
    void stepThroughHistory(int direction);
    // The line shown came back to a state of its own (an undo, a redo, its row): the
    // passages hold as their own the elements between the marks it brought back.
    void marksCameBack();
    // The line as it stands is the new starting point of the comparison.
    void resettle();
    void load(int line, bool showCursor);

    Score& score_;
    EditorState& editor_;
    UndoHistory& undo_;
    LineViewHost& viewHost_;

    int line_ = 0;
    int depth_ = 0;
    bool dragging_ = false;
    // The line at the last settle and at the last drawing, and the state it was shown or
    // last stored in, each without the one-drawing marks.
    LineRecord settled_{}, drawn_{}, clean_{};
    // The row holds edits of the line that no write of the piece took.
    bool unwritten_ = false;
};

// Two lines that store the same bytes: the one-drawing highlight of changed elements aside.
bool sameStoredContent(const LineRecord& a, const LineRecord& b);

}  // namespace zelmor
