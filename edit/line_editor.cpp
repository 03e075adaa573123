#include "edit/line_editor.h"

#include <algorithm>

namespace zelmor {

namespace {

LineRecord withoutHighlight(const LineRecord& line) {
    LineRecord l = line;
    for (ElementRecord& e : l.Elements) e.Redraw = 0;
    return l;
}

}  // namespace

bool sameStoredContent(const LineRecord& a, const LineRecord& b) {
    return withoutHighlight(a) == withoutHighlight(b);
}

LineEditor::LineEditor(Score& score, EditorState& editor, UndoHistory& undo, PieceCommands& commands,
                       PieceHost& pieceHost, EditHost& editHost, LineViewHost& viewHost, Dialogs& dialogs)
    : score_(score),
      editor_(editor),
      undo_(undo),
      commands_(commands),
      pieceHost_(pieceHost),
      editHost_(editHost),
      viewHost_(viewHost),
      dialogs_(dialogs) {}

void LineEditor::lineDrawn() { drawn_ = withoutHighlight(score_.CurrentLine); }

void LineEditor::resettle() { settled_ = withoutHighlight(score_.CurrentLine); }

void LineEditor::keepAsShown() {
    if (line_ < 1) return;
    const LineRecord now = withoutHighlight(score_.CurrentLine);
    if (!(now == settled_)) undo_.keepAsShown(now);
    settled_ = now;
}

void LineEditor::settle() {
    if (dragging_ || line_ < 1 || !score_.pieceOpen()) return;
    if (sameStoredContent(score_.CurrentLine, settled_)) return;
    // The step keeps the line as laid out for the canvas: an action that changed the line
    // after its last drawing (or drew nothing) is drawn now, its layout with it.
    if (!sameStoredContent(score_.CurrentLine, drawn_)) editHost_.redraw();
    undo_.YEDEKLE(score_.CurrentLine, pieceHost_);
    resettle();
    score_.LineChanged = true;
    pieceHost_.showUnsavedLineButton();
}

void LineEditor::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    if (depth_ == 0) settle();
}

void LineEditor::undo() { stepThroughHistory(0); }

void LineEditor::redo() { stepThroughHistory(1); }

void LineEditor::stepThroughHistory(int direction) {
    endDrag();
    // An expression or ornament waiting for its place belongs to the line as it was: the
    // expression's text may be gone with the step, and the ornament's element with it.
    editor_.ifadegezdir = editor_.takıgezdir = false;
    undo_.Command26_Click(direction, line_, score_, pieceHost_);
    resettle();
}

void LineEditor::load(int line, bool showCursor) {
    endDrag();
    line = std::clamp(line, 1, static_cast<int>(kLineCapacity));
    LineRecord& l = score_.CurrentLine;
    l = score_.line(line);
    line_ = line;
    editor_.SelectedElement = static_cast<std::int16_t>(std::clamp<int>(l.Count, 0, kElementSlots - 1));
    // The cursor is the element drawn highlighted.
    if (showCursor) l.Elements[static_cast<std::size_t>(editor_.SelectedElement)].Redraw = 1;
    // The layout reads the maximum spacing from its slider, so the sliders follow the line
    // before it is drawn.
    pieceHost_.setLineSliders(l);
    pieceHost_.redrawCurrentLine();
    // What is shown is the first state of a new history: undo cannot reach back into the
    // line shown before.
    undo_.lineChosen();
    undo_.YEDEKLE(l, pieceHost_);
    resettle();
    score_.LineChanged = false;
    pieceHost_.hideUnsavedLineButton();
}

void LineEditor::show(int line) {
    if (!score_.pieceOpen()) return;
    pieceHost_.leaveHandleMode();
    line = std::clamp(line, 1, static_cast<int>(kLineCapacity));
    viewHost_.showingLine(line);
    load(line, true);
    viewHost_.lineShown(line);
}

void LineEditor::pieceOpened(int line) {
    if (!score_.pieceOpen()) return;
    load(line, false);
}

void LineEditor::choose(int line) {
    if (!score_.pieceOpen()) return;
    if (line != line_) askToStore();
    show(line);
}

bool LineEditor::askToStore() {
    endDrag();
    if (!score_.LineChanged || line_ < 1) return false;
    if (dialogs_.message("satırda değişiklikler yaptınız, bu satırdan çıkmadan önce bu değişiklikleri\n"
                         " kaydetmek istiyor musunuz ?",
                         MsgButtons::YesNo, MsgIcon::None, "kayıt onayı") == MsgAnswer::Yes) {
        store();
    } else {
        // The edits are dropped: what the editor holds is the stored line again, so a later
        // save or playback cannot take them up unseen.
        score_.CurrentLine = score_.line(line_);
        pieceHost_.setLineSliders(score_.CurrentLine);
        resettle();
    }
    // Either answer settles the edits, a failed store too: its message has said why, and
    // the question is not asked again for them.
    score_.LineChanged = false;
    pieceHost_.hideUnsavedLineButton();
    return true;
}

void LineEditor::store() {
    endDrag();
    if (!score_.pieceOpen() || line_ < 1) return;
    commands_.Command2_Click(line_);
    // The canvas shows the line as it went into the piece, with its cursor.
    const int cursor = editor_.SelectedElement;
    if (cursor >= 1 && cursor <= score_.CurrentLine.Count)
        score_.CurrentLine.Elements[static_cast<std::size_t>(cursor)].Redraw = 1;
    pieceHost_.redrawCurrentLine();
    // The store worked out the pitches and durations and may have mended passage marks:
    // not an edit of the user's, but the line an undo of the next change comes back to.
    keepAsShown();
}

bool LineEditor::leave() { return askToStore(); }

void LineEditor::storeUnstoredEdits() {
    if (!score_.pieceOpen() || !score_.LineChanged || line_ < 1) return;
    pieceHost_.derivePitchAndDuration(score_, line_);
    score_.line(line_) = score_.CurrentLine;
    keepAsShown();
    score_.LineChanged = false;
    pieceHost_.hideUnsavedLineButton();
}

bool LineEditor::savePiece() {
    storeUnstoredEdits();
    return commands_.Mn_kaydet_Click();
}

}  // namespace zelmor
