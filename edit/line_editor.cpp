#include "edit/line_editor.h"

#include <algorithm>

#include "model/packed_io.h"

namespace zelmor {

namespace {

LineRecord withoutHighlight(const LineRecord& line) {
    LineRecord l = line;
    for (ElementRecord& e : l.Elements) e.Redraw = 0;
    return l;
}

}  // namespace

bool sameStoredContent(const LineRecord& a, const LineRecord& b) {
    // Byte by byte as the history file keeps a line: a field that holds no number (a NaN
    // curvature read from a file) still equals itself, so it makes no change of its own.
    return pack(withoutHighlight(a)) == pack(withoutHighlight(b));
}

LineEditor::LineEditor(Score& score, EditorState& editor, UndoHistory& undo, PieceCommands& commands,
                       PieceHost& pieceHost, LineViewHost& viewHost, Dialogs& dialogs)
    : score_(score),
      editor_(editor),
      undo_(undo),
      commands_(commands),
      pieceHost_(pieceHost),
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

bool LineEditor::placementWaiting() const { return editor_.ifadegezdir || editor_.takıgezdir; }

void LineEditor::setChanged(bool changed) {
    changed_ = changed;
    viewHost_.showChangedMark(changed);
}

void LineEditor::settle() {
    if (dragging_ || placementWaiting() || line_ < 1 || !score_.pieceOpen()) return;
    if (sameStoredContent(score_.CurrentLine, settled_)) return;
    // The step keeps the line as laid out for the canvas: an action that changed the line
    // after its last drawing (or drew nothing) is drawn now, its layout with it.
    if (!sameStoredContent(score_.CurrentLine, drawn_)) pieceHost_.redrawCurrentLine();
    undo_.YEDEKLE(score_.CurrentLine, pieceHost_);
    resettle();
    setChanged(true);
}

bool LineEditor::takeBackChoice() {
    if (!placementWaiting()) return false;
    editor_.ifadegezdir = editor_.takıgezdir = false;
    // Nothing was settled since the choice: the last settled line is the line before it.
    score_.CurrentLine = settled_;
    if (line_ >= 1 && score_.pieceOpen()) drawWithCursor();
    viewHost_.lineRestored();
    return true;
}

void LineEditor::drawWithCursor() {
    LineRecord& l = score_.CurrentLine;
    const int cursor = std::clamp<int>(editor_.SelectedElement, 0, std::min<int>(l.Count, kElementSlots - 1));
    editor_.SelectedElement = static_cast<std::int16_t>(cursor);
    if (cursor >= 1) l.Elements[static_cast<std::size_t>(cursor)].Redraw = 1;
    pieceHost_.redrawCurrentLine();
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
    // A choice waiting for its press is the last thing done: "GERİ AL" takes back that
    // alone. Before "YİNELE" it goes too, since the line it waited on is left.
    if (takeBackChoice() && direction == 0) return;
    const LineRecord before = score_.CurrentLine;
    undo_.Command26_Click(direction, line_, score_, pieceHost_);
    // The next note goes in after the element the cursor stands at: it is drawn there.
    drawWithCursor();
    resettle();
    if (!sameStoredContent(before, score_.CurrentLine)) setChanged(true);
    viewHost_.lineRestored();
}

void LineEditor::load(int line, bool showCursor) {
    endDrag();
    editor_.ifadegezdir = editor_.takıgezdir = false;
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
    setChanged(false);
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
    // The line shown chosen again is read again from the piece: its edits are asked about
    // as another line's would be, or they would be gone without a word.
    askToStore();
    show(line);
}

bool LineEditor::askToStore() {
    endDrag();
    takeBackChoice();
    if (!changed_ || line_ < 1) return false;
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
    setChanged(false);
    return true;
}

void LineEditor::store() {
    endDrag();
    takeBackChoice();
    if (!score_.pieceOpen() || line_ < 1) return;
    // A line that is not in the file keeps its mark: its edits are still not stored.
    if (commands_.Command2_Click(line_)) setChanged(false);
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
    endDrag();
    takeBackChoice();
    if (!score_.pieceOpen() || !changed_ || line_ < 1) return;
    pieceHost_.derivePitchAndDuration(score_, line_);
    score_.line(line_) = score_.CurrentLine;
    // The page shows the line as it went into the piece, as after "Kaydet".
    pieceHost_.refreshLineStrip(line_);
    pieceHost_.resetDrawingState();
    keepAsShown();
    setChanged(false);
}

bool LineEditor::savePiece() {
    storeUnstoredEdits();
    return commands_.Mn_kaydet_Click();
}

}  // namespace zelmor
