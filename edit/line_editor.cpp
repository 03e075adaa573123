#include "edit/line_editor.h"

#include <algorithm>

#include "model/element_identity.h"
#include "model/packed_io.h"
#include "model/passage_levels.h"

namespace zelmor {

LineRecord withoutHighlight(const LineRecord& line) {
    LineRecord l = line;
    for (ElementRecord& e : l.Elements) e.Redraw = 0;
    return l;
}

LineRecord asSeen(const LineRecord& line) {
    LineRecord l = withoutHighlight(line);
    for (ElementRecord& e : l.Elements) {
        for (SlurLayer& layer : e.Slur) layer.Handle = 0;
        e.Triplet.Handle = 0;
        e.SlurContinuation.Handle = 0;
    }
    l.SpacingStep = 0;
    l.DotGap = 0;
    for (auto& v : l.Verses) v.assign(v.trimmed());
    return l;
}

namespace {

bool sameAsSeen(const LineRecord& a, const LineRecord& b) { return pack(asSeen(a)) == pack(asSeen(b)); }

}  // namespace

bool sameStoredContent(const LineRecord& a, const LineRecord& b) {
    // Byte by byte as the history file keeps a line: a field that holds no number (a NaN
    // curvature read from a file) still equals itself, so it makes no change of its own.
    return pack(withoutHighlight(a)) == pack(withoutHighlight(b));
}

LineEditor::LineEditor(Score& score, EditorState& editor, UndoHistory& undo, LineViewHost& viewHost)
    : score_(score), editor_(editor), undo_(undo), viewHost_(viewHost) {}

void LineEditor::lineDrawn() { drawn_ = withoutHighlight(score_.CurrentLine); }

void LineEditor::resettle() { settled_ = withoutHighlight(score_.CurrentLine); }

bool LineEditor::lineChanged() const {
    // The line as last settled: a choice waiting for its press is no edit yet.
    return line_ >= 1 && score_.pieceOpen() && (unwritten_ || !sameAsSeen(settled_, clean_));
}

void LineEditor::showMark() {
    viewHost_.showChangedMark(lineChanged());
    viewHost_.undoButtonsFollow(undo_.canUndo(), undo_.canRedo());
}

void LineEditor::keepAsShown() {
    if (line_ < 1) return;
    // The state shown before this was the clean one: the line stays without edits.
    const bool wasClean = sameAsSeen(settled_, clean_);
    const LineRecord now = withoutHighlight(score_.CurrentLine);
    if (!sameStoredContent(now, settled_)) undo_.keepAsShown(now);
    settled_ = now;
    if (wasClean) clean_ = now;
    showMark();
}

void LineEditor::relaidOut(const std::function<void(LineRecord&)>& layOut) {
    if (line_ < 1) return;
    if (!sameAsSeen(settled_, clean_)) {
        layOut(clean_);
        clean_ = withoutHighlight(clean_);
    }
    keepAsShown();
}

bool LineEditor::placementWaiting() const { return editor_.ifadegezdir || editor_.takıgezdir; }

void LineEditor::settle() {
    if (dragging_ || placementWaiting() || line_ < 1 || !score_.pieceOpen()) return;
    // An element the action made (typed, pasted as a copy) is a new element from now on,
    // in the line and in the step that keeps it.
    identifyElements(score_.CurrentLine);
    if (sameStoredContent(score_.CurrentLine, settled_)) return;
    // The step keeps the line as laid out for the canvas: an action that changed the line
    // after its last drawing (or drew nothing) is drawn now, its layout with it.
    if (!sameStoredContent(score_.CurrentLine, drawn_)) viewHost_.redrawLine();
    undo_.YEDEKLE(score_.CurrentLine);
    resettle();
    showMark();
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
    viewHost_.redrawLine();
}

void LineEditor::endDrag() {
    if (!dragging_) return;
    dragging_ = false;
    if (depth_ == 0) settle();
}

void LineEditor::settlePending() {
    endDrag();
    takeBackChoice();
}

void LineEditor::marksCameBack() {
    // The passage marks the line brings back are where the user sees the passages now: what
    // each holds as its own comes back with them, or a later repair would follow a record
    // of a state the undo took away.
    takeOwnElements(score_, &score_.CurrentLine, line_);
}

void LineEditor::undo() { stepThroughHistory(0); }

void LineEditor::redo() { stepThroughHistory(1); }

void LineEditor::stepThroughHistory(int direction) {
    endDrag();
    // A choice waiting for its press is the last thing done: "GERİ AL" takes back that
    // alone. Before "YİNELE" it goes too, since the line it waited on is left.
    if (takeBackChoice() && direction == 0) return;
    // The layout reads the spacing from its slider: the sliders follow the line first.
    if (undo_.Command26_Click(direction, line_, score_)) {
        viewHost_.lineSlidersFollow(score_.CurrentLine);
        marksCameBack();
    }
    // The next note goes in after the element the cursor stands at: it is drawn there.
    drawWithCursor();
    resettle();
    showMark();
    viewHost_.lineRestored();
}

void LineEditor::load(int line, bool showCursor) {
    endDrag();
    editor_.ifadegezdir = editor_.takıgezdir = false;
    line = std::clamp(line, 1, static_cast<int>(kLineCapacity));
    // The row and the line shown know its elements by the same identities.
    identifyElements(score_.line(line));
    LineRecord& l = score_.CurrentLine;
    l = score_.line(line);
    line_ = line;
    editor_.SelectedElement = static_cast<std::int16_t>(std::clamp<int>(l.Count, 0, kElementSlots - 1));
    // The cursor is the element drawn highlighted.
    if (showCursor) l.Elements[static_cast<std::size_t>(editor_.SelectedElement)].Redraw = 1;
    // The layout reads the maximum spacing from its slider, so the sliders follow the line
    // before it is drawn.
    viewHost_.lineSlidersFollow(l);
    viewHost_.redrawLine();
    // What is shown is the first state of a new history: undo cannot reach back into the
    // line shown before.
    undo_.lineChosen();
    undo_.YEDEKLE(l);
    resettle();
    clean_ = settled_;
    unwritten_ = false;
    showMark();
}

void LineEditor::show(int line) {
    if (!score_.pieceOpen()) return;
    viewHost_.leaveHandleMode();
    line = std::clamp(line, 1, static_cast<int>(kLineCapacity));
    viewHost_.showingLine(line);
    load(line, true);
    viewHost_.lineShown(line);
}

void LineEditor::pieceOpened(int line) {
    if (!score_.pieceOpen()) return;
    load(line, false);
}

void LineEditor::stored() {
    if (line_ < 1) return;
    // The canvas shows the line as it went into the piece, with its cursor.
    const int cursor = editor_.SelectedElement;
    if (cursor >= 1 && cursor <= score_.CurrentLine.Count)
        score_.CurrentLine.Elements[static_cast<std::size_t>(cursor)].Redraw = 1;
    viewHost_.redrawLine();
    // The store worked out the pitches and durations and may have mended passage marks:
    // not an edit of the user's, but the line an undo of the next change comes back to.
    clean_ = settled_;
    unwritten_ = false;
    keepAsShown();
}

void LineEditor::storeFailed() {
    if (line_ < 1) return;
    unwritten_ = lineChanged();
    keepAsShown();
}

void LineEditor::dropEdits() {
    settlePending();
    if (line_ < 1 || !score_.pieceOpen()) return;
    // What the editor holds is the stored line again, so a later save or playback cannot
    // take the dropped edits up unseen.
    score_.CurrentLine = score_.line(line_);
    viewHost_.lineSlidersFollow(score_.CurrentLine);
    marksCameBack();
    resettle();
    clean_ = settled_;
    unwritten_ = false;
    showMark();
}

}  // namespace zelmor
