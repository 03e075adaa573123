// The windows of the edit view that edit the line: the verse window, the expression window,
// the ornament window with its menu, and the user key signature window. Each opens on the
// line shown and lives while the edit view shows it: what is typed in them and not yet
// applied is an unstored edit for the question, and leaving the view or the line settles
// and closes them.

#include "session/document_session.h"

namespace zelmor {

namespace {

// A verse box as its field keeps it: blanks at either end are no text of their own.
std::array<std::string, 4> asKept(const std::array<std::string, 4>& boxes) {
    std::array<std::string, 4> kept;
    for (std::size_t k = 0; k < 4; ++k) kept[k] = trimBlanks(boxes[k]);
    return kept;
}

bool sameBox(const ExpressionBox& a, const ExpressionBox& b) {
    return trimBlanks(a.text) == trimBlanks(b.text) && a.font == b.font && a.metronome == b.metronome &&
           a.dolap == b.dolap;
}

}  // namespace

bool DocumentSession::windowsHoldEdits() const {
    const EditWindows& w = windows_;
    if (w.verses && asKept(w.verses->boxes) != asKept(w.verses->opened)) return true;
    if (w.expression && !sameBox(w.expression->box, w.expression->opened)) return true;
    if (w.keySignature && w.keySignature->model.AccidentalKomas != w.keySignature->opened.AccidentalKomas)
        return true;
    return false;
}

void DocumentSession::applyWindows() {
    if (!editing()) return;
    EditWindows& w = windows_;
    lineEditor_.change([&] {
        if (w.verses && asKept(w.verses->boxes) != asKept(w.verses->opened)) {
            // As "Manuel" puts them; a box the file cannot keep was refused as it was typed.
            if (!storeVerses(score_.CurrentLine, w.verses->boxes)) drawEditedLine();
        }
        if (w.expression && !sameBox(w.expression->box, w.expression->opened)) {
            // An expression that has its place takes the new text there; a new one is put
            // where its handle stands, as no press placed it.
            const ExpressionWindow& e = *w.expression;
            ExpressionRecord& slot = score_.CurrentLine.Expressions.at(static_cast<std::size_t>(e.slot - 1));
            const ExpressionHandleLabel at = expressionHandles_[static_cast<std::size_t>(e.slot - 1)];
            const int x = slot.X > 0 ? slot.X : std::max(1, at.left);
            const int y = slot.X > 0 ? slot.Y : at.top;
            editor_.İfadeSıraNo = static_cast<std::int16_t>(e.slot);
            if (confirmExpression(drawing_, score_.CurrentLine, editor_, e.box, *this) ==
                ExpressionResult::Armed) {
                editor_.ifadegezdir = false;
                placeExpression(score_.CurrentLine, e.slot, x, y);
                drawEditedLine();
            }
        }
    });
    // The key signature is the piece's, not the line's: a change of the piece.
    if (w.keySignature && w.keySignature->model.AccidentalKomas != w.keySignature->opened.AccidentalKomas)
        changePiece(Redraw::EveryLine, [&] { w.keySignature->model.save(score_.Header.UserKey); });
    // A window left open (a save from the menu) now holds what the line holds: what it
    // shows is no longer an edit of its own, or the next question would put it in again.
    if (w.verses) w.verses->opened = w.verses->boxes;
    if (w.expression) w.expression->opened = w.expression->box;
    if (w.keySignature) w.keySignature->opened = w.keySignature->model;
}

void DocumentSession::closeWindows() {
    windows_.verses.reset();
    windows_.expression.reset();
    windows_.ornament.reset();
    windows_.keySignature.reset();
    // The panels over the canvas (toolbar, palette, beam window, span panels) hold ranges
    // of the line they opened on: they go with it too.
    window_.editWindowsClosed();
}

// --- Verses --------------------------------------------------------------------------------------

void DocumentSession::openVerseWindow() {
    if (!editing()) return;
    VerseWindow w;
    w.boxes = w.opened = loadVerses(score_.CurrentLine);
    w.cursor = editor_.SelectedElement;
    windows_.verses = w;
}

void DocumentSession::typeVerse(int box, const std::string& text) {
    if (!windows_.verses || box < 0 || box > 3) return;
    windows_.verses->boxes[static_cast<std::size_t>(box)] = blankVerseBox(text).empty() ? "" : text;
}

std::optional<std::string> DocumentSession::closeVerseWindow(SyllableButton button) {
    if (!windows_.verses || !editing()) {
        windows_.verses.reset();
        return std::nullopt;
    }
    const VerseWindow w = *windows_.verses;
    std::optional<std::string> refusal;
    editAction([&] {
        refusal = zelmor::closeSyllableEntry(score_.CurrentLine, button, w.boxes, w.cursor);
        if (!refusal && button != SyllableButton::Cancel) drawEditedLine();
    });
    if (!refusal) windows_.verses.reset();
    return refusal;
}

// --- Expressions ---------------------------------------------------------------------------------

bool DocumentSession::openExpressionWindow(int slot) {
    if (!editing()) return false;
    ExpressionBox box = windows_.expressionBox;
    bool opened = false;
    editAction([&] { opened = openExpression(score_.CurrentLine, editor_, slot, box, dialogs_); });
    if (!opened) return false;
    windows_.expressionBox = box;
    // An empty slot opens on the text the box kept from before: that text is not in the
    // line, so leaving the window with it is leaving an edit.
    ExpressionBox inTheLine = box;
    if (score_.CurrentLine.Expressions.at(static_cast<std::size_t>(slot - 1)).X <= 0) inTheLine.text.clear();
    windows_.expression = ExpressionWindow{slot, box, inTheLine};
    return true;
}

void DocumentSession::editExpressionBox(const ExpressionBox& box) {
    if (!windows_.expression) return;
    windows_.expression->box = box;
    windows_.expressionBox = box;
}

void DocumentSession::chooseExpressionFont(FontPicker& picker) {
    if (!windows_.expression) return;
    FontChoice c = windows_.expression->box.font;
    picker.ShowFont(c);
    windows_.expression->box.font = c;
    windows_.expressionBox.font = c;
}

ExpressionResult DocumentSession::confirmExpressionWindow() {
    if (!windows_.expression || !editing()) {
        windows_.expression.reset();
        return ExpressionResult::Refused;
    }
    const ExpressionWindow w = *windows_.expression;
    ExpressionResult r = ExpressionResult::Refused;
    editAction([&] {
        editor_.İfadeSıraNo = static_cast<std::int16_t>(w.slot);
        r = confirmExpression(drawing_, score_.CurrentLine, editor_, w.box, *this);
    });
    if (r != ExpressionResult::Refused) windows_.expression.reset();
    return r;
}

void DocumentSession::cancelExpressionWindow() { windows_.expression.reset(); }

// --- Ornaments -----------------------------------------------------------------------------------

void DocumentSession::openOrnamentWindow(int element) {
    if (!editing()) return;
    editor_.takıiçinseçilen = static_cast<std::int16_t>(element);
    windows_.ornamentChoices.reset();
    windows_.ornament = OrnamentWindow{element};
}

OrnamentDialogModel& DocumentSession::ornamentChoices() { return windows_.ornamentChoices; }

OrnamentOutcome DocumentSession::confirmOrnamentWindow() {
    OrnamentOutcome o = OrnamentOutcome::Nothing;
    if (!editing()) {
        windows_.ornament.reset();
        return o;
    }
    editAction([&] {
        o = confirmOrnament(windows_.ornamentChoices, score_.CurrentLine, editor_, canvases.state, *this);
        if (o == OrnamentOutcome::Armed) {
            // The clean canvas the ornament's image moves over until its press.
            Canvas& canvas = canvases.Picture1;
            canvas.keepDrawingAsPicture();
            canvases.form3x.yedekpencere.setPicture(canvas.image());
        }
    });
    windows_.ornament.reset();
    windows_.ornamentChoices.width = OrnamentDialogModel::kNarrowWidth;
    return o;
}

void DocumentSession::cancelOrnamentWindow() {
    if (windows_.ornament && editing()) drawEditedLine();
    windows_.ornamentChoices.width = OrnamentDialogModel::kNarrowWidth;
    windows_.ornament.reset();
}

void DocumentSession::ornamentMenu(OrnamentMenuItem item, int element) {
    editor_.secim = static_cast<std::int16_t>(element);
    LineRecord& line = score_.CurrentLine;
    switch (item) {
        case OrnamentMenuItem::Delete:
            editAction([&] { Mn_TakıSil(line, editor_.secim, *this); });
            break;
        case OrnamentMenuItem::Move:
            // The ornament the element has is picked up and carried to its new place.
            editor_.takıiçinseçilen = editor_.secim;
            windows_.ornament = OrnamentWindow{element};
            confirmOrnamentWindow();
            break;
        case OrnamentMenuItem::Another:
            editAction([&] { Mn_BaşkaTakı(line, editor_.secim, editor_.takıiçinseçilen, *this); });
            openOrnamentWindow(editor_.takıiçinseçilen);
            break;
        case OrnamentMenuItem::Cancel:
            editAction([&] { Mn_Takıİptal(editor_.secim, *this); });
            break;
    }
}

// --- The user key signature ------------------------------------------------------------------------

void DocumentSession::openKeySignatureWindow() {
    if (!editing() || windows_.keySignature) return;
    KeySignatureWindow w;
    w.model.load(score_.Header.UserKey);
    w.opened = w.model;
    windows_.keySignature = w;
}

void DocumentSession::moveKeyDegree(int degree, int value) {
    if (windows_.keySignature) windows_.keySignature->model.VScroll1_Change(degree, value);
}

void DocumentSession::clearKeyDegrees() {
    if (windows_.keySignature) windows_.keySignature->model.clear();
}

void DocumentSession::saveKeySignature() {
    if (windows_.keySignature && editing()) {
        // The piece's key signature, as a font is the piece's: every line is drawn with it.
        changePiece(Redraw::EveryLine, [&] { windows_.keySignature->model.save(score_.Header.UserKey); });
    }
    windows_.keySignature.reset();
}

void DocumentSession::closeKeySignatureWindow() { windows_.keySignature.reset(); }

}  // namespace zelmor
