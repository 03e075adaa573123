// The edit view's actions: every key, press, release and move on the edit canvas, the
// palettes, the toolbars and panels over it, the mode buttons, the sliders, the pick lists,
// the overlays and the layout handles. Each is one change of the line through the line
// editor, and none acts while the edit view does not show a line.

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "edit/beam_groups.h"
#include "edit/editing_buttons.h"
#include "edit/element_palette.h"
#include "edit/handles.h"
#include "edit/keyboard_entry.h"
#include "edit/overlays.h"
#include "edit/pen_palette.h"
#include "edit/selection.h"
#include "edit/spans.h"
#include "session/document_session.h"

namespace zelmor {

namespace {

// The rubber band: a dashed outline in one-pixel pen, nothing filled, so the notes under it
// stay readable while the pointer moves.
void dashedBox(Canvas& c, float x1, float y1, float x2, float y2, QColor colour) {
    QPainter painter(&c.image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    const QPoint a(static_cast<int>(std::lround(std::min(x1, x2))),
                   static_cast<int>(std::lround(std::min(y1, y2))));
    const QPoint b(static_cast<int>(std::lround(std::max(x1, x2))),
                   static_cast<int>(std::lround(std::max(y1, y2))));
    painter.drawRect(QRect(a, b).adjusted(0, 0, -1, -1));
}

const QColor kRed(255, 0, 0);

}  // namespace

bool DocumentSession::editing() const {
    return view_ == DocumentView::Edit && score_.pieceOpen() && lineEditor_.line() >= 1;
}

void DocumentSession::returnToNormalMode() {
    if (editor_.mode != EditMode::Normal) Option1_Click(score_, editor_, *this, EditMode::Normal);
}

// --- The history and the reminder ------------------------------------------------------------------

void DocumentSession::undo() {
    if (!editing()) return;
    lineEditor_.undo();
    window_.focusEditCanvas();
}

void DocumentSession::redo() {
    if (!editing()) return;
    lineEditor_.redo();
    window_.focusEditCanvas();
}

void DocumentSession::reminderPressed() {
    // The mark stays while the edits are not stored: hidden, it would say they are.
    dialogs_.message("Kaydetmezseniz satırda yapılan değişiklikler geçersiz olacaktır.");
}

// --- Keys and the canvas ---------------------------------------------------------------------------

void DocumentSession::keyDown(int keyCode, int shift, LockKeyState& locks) {
    editAction([&] {
        Picture1_KeyDown(score_, editor_, *this, KeyboardContext{locks, programVersion_, dialogs_}, keyCode,
                         shift);
    });
}

PressOutcome DocumentSession::pressOnCanvas(int buttons, int shift, double x, double y,
                                            const MousePreferences& prefs) {
    PressOutcome out{};
    // A press on the canvas ends the handle mode.
    if (editing()) leaveHandleMode();
    editAction(
        [&] {
            out = Picture1_MouseDown(score_, editor_, *this, prefs, buttons, shift, x, y);
            if (out == PressOutcome::Paste) {
                editor_.iconx = static_cast<int>(std::nearbyint(x));
                yapıştır(score_, editor_, *this, lineEditor_.line());
            }
            if (out == PressOutcome::Gesture) {
                editor_.PressX = x;
                editor_.PressY = y;
                // The gesture's marks are drawn over the line as it is now.
                canvases.Picture1.keepDrawingAsPicture();
            }
        },
        true);
    window_.elementPaletteHidden();
    return out;
}

PointerFeedback DocumentSession::moveOnCanvas(int buttons, double x, double y,
                                              const MousePreferences& prefs) {
    if (!editing()) return {};
    const PointerFeedback f = Picture1_MouseMove(editor_, prefs, buttons, x, y);
    Canvas& c = canvases.Picture1;
    const QImage& clean = renderer_.canvasImage();
    if (f.ghost != PointerFeedback::Ghost::None) {
        drawPlacementGhost(drawing_, f.ghost, editor_.iconx, editor_.icony);
    } else if (f.restoreCanvas && clean.size() == c.image().size()) {
        c.image() = clean;
        for (int ly : f.ledgerLines) c.line(f.x - 10, ly, f.x + 10, ly, c.foreColor());
    }
    // The rubber bands of a right drag and of the range modes while the button is held.
    const bool right = (buttons & 2) && editor_.mode == EditMode::Normal;
    const bool left =
        (buttons & 1) && (editor_.mode == EditMode::Crescendo || editor_.mode == EditMode::Volta);
    if ((right || left) && clean.size() == c.image().size()) {
        c.image() = clean;
        const float px = static_cast<float>(editor_.PressX), py = static_cast<float>(editor_.PressY);
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        if (right) {
            dashedBox(c, px, 10, fx, 180, kRed);
        } else if (editor_.mode == EditMode::Crescendo) {
            const float d = static_cast<float>(kHairpinOffset);
            c.line(px, fy - d, fx, fy, kRed);
            c.line(px, fy - d, fx, fy - 2 * d, kRed);
        } else {
            c.line(px, py, px, fy, kRed);
            c.line(fx, fy, fx, py, kRed);
            c.line(px, fy, fx, fy, kRed);
        }
    }
    return f;
}

CanvasRelease DocumentSession::releaseOnCanvas(int button, int shift, double x, double y) {
    CanvasRelease out;
    editAction([&] {
        editor_.ReleaseX = x;
        editor_.ReleaseY = y;
        if (button == 1) out = rangeReleased();
        if (button == 2) out = rightReleased(shift, x, y);
    });
    return out;
}

// A left release ends the range of the hairpin, syllable-line and repeat-bracket modes.
CanvasRelease DocumentSession::rangeReleased() {
    LineRecord& line = score_.CurrentLine;
    Canvas& c = canvases.Picture1;
    const float px = static_cast<float>(editor_.PressX), py = static_cast<float>(editor_.PressY);
    const float rx = static_cast<float>(editor_.ReleaseX), ry = static_cast<float>(editor_.ReleaseY);
    const double middle = (editor_.PressX + editor_.ReleaseX) / 2;
    switch (editor_.mode) {
        case EditMode::Crescendo: {
            if (!crescendoRange(line, editor_, *this)) {
                drawEditedLine();
                return {};
            }
            // The chosen range as a light-grey hairpin until a panel command runs.
            const QColor lightGrey(192, 192, 192);
            const float y0 = static_cast<float>(std::nearbyint(editor_.ReleaseY - kHairpinOffset));
            const float d = static_cast<float>(kHairpinOffset);
            const float a = static_cast<float>(editor_.PressX), b = static_cast<float>(editor_.ReleaseX);
            const bool opens = editor_.PendingCrescendoKind == 0;
            c.line(a, opens ? y0 : y0 - d, b, opens ? y0 - d : y0, lightGrey);
            c.line(a, opens ? y0 : y0 + d, b, opens ? y0 + d : y0, lightGrey);
            return {CanvasRelease::HairpinPanel, middle, 60};
        }
        case EditMode::SyllableLine:
            syllableLineRange(line, editor_, *this, returnsToNormalMode(score_.Header));
            return {};
        case EditMode::Volta: {
            // A press and release on one point drew nothing and refuses nothing.
            const bool moved = editor_.PressX != editor_.ReleaseX || editor_.PressY != editor_.ReleaseY;
            if (repeatBracketRange(line, editor_, *this)) {
                // The chosen range as a red bracket until a panel command runs. A leg that
                // leaves the line (the bracket comes from the previous line or goes on to the
                // next) is drawn in white.
                const QColor white(255, 255, 255);
                c.line(px, py, px, ry, editor_.PressX < 14 ? white : kRed);
                c.line(rx, ry, rx, py, bracketRunsOnToNextLine(editor_.ReleaseX) ? white : kRed);
                c.line(px, ry, rx, ry, kRed);
                return {CanvasRelease::BracketPanel, middle, 60};
            }
            const QImage& kept = renderer_.canvasImage();
            if (moved && kept.size() == c.image().size()) c.restoreKeptDrawing(kept);
            return {};
        }
        case EditMode::Normal:
            return {};
    }
    return {};
}

// A right click opens what the shift keys ask for on the element; a right drag marks a
// range and opens the selection toolbar.
CanvasRelease DocumentSession::rightReleased(int shift, double x, double y) {
    LineRecord& line = score_.CurrentLine;
    Canvas& c = canvases.Picture1;
    const RightRelease r = rightRelease(score_, editor_, *this, shift, static_cast<double>(kEditCanvasWidth));
    if (r.kind == RightRelease::Drag) {
        drawEditedLine();
        // An outline only: the notes inside stay readable, and the marked canvas is kept so
        // that the pointer's ledger lines do not wipe the box away.
        c.setFillStyle(FillStyle::Transparent);
        c.box(r.boxLeft, 10, r.boxRight, 190, kRed);
        c.setFillStyle(FillStyle::Solid);
        c.keepDrawingAsPicture();
        renderer_.keepCanvasImage(*c.picture());
        const int left = r.boxRight - 153 < 0 ? r.boxLeft + 11 : r.boxRight - 153;
        return {CanvasRelease::SelectionToolbar, double(left), 135, r.element, r.cleanEdges};
    }
    if (r.kind != RightRelease::Click) return {};
    drawEditedLine();
    switch (shift) {
        case 0: {
            DrawingState& ds = canvases.state;
            const PalettePlace at = placePalette(line, r.element, ds.hatve, ds.StaffOriginY,
                                                 c.height() + 2 * window_.editCanvasFrame(),
                                                 canvases.Picture4.width(), canvases.Picture4.height());
            ds.ElementDrawX = static_cast<std::int16_t>(at.elementX);
            ds.ElementDrawY = static_cast<std::int16_t>(at.elementY);
            return {CanvasRelease::ElementPalette, double(at.left), double(at.top), r.element};
        }
        case 1:
            dialogs_.message("bu sürümde retuşlar menü çubuğundan yapılmaktadır.");
            return {};
        case 2:
            if (line.Elements[static_cast<std::size_t>(r.element)].OrnamentCode != 0) {
                editor_.secim = static_cast<std::int16_t>(r.element);
                editor_.takıiçinseçilen = editor_.secim;
                return {CanvasRelease::OrnamentMenu, x, y, r.element};
            }
            openOrnamentWindow(r.element);
            return {CanvasRelease::OrnamentWindow, x, y, r.element};
        case 3:
            dialogs_.message("bu sürümde gider bilgileri icra planı sırasında verilmektedir.");
            return {};
        default:
            return {};
    }
}

// --- Palettes, toolbars and panels ----------------------------------------------------------------

void DocumentSession::pressOnPenPalette(int strip, int buttons, int shift, double x, double y) {
    editAction([&] {
        window_.elementPaletteHidden();
        Picture2_MouseDown(score_, editor_, *this, strip, buttons, shift, x, y);
        // Every press on a strip returns to the normal mode.
        returnToNormalMode();
    });
}

PaletteOutcome DocumentSession::pressOnElementPalette(double x, double y) {
    PaletteOutcome out = PaletteOutcome::Done;
    const int element = editor_.secim;
    editAction([&] { out = Picture4_MouseDown(score_, editor_, *this, dialogs_, x, y); });
    window_.elementPaletteHidden();
    if (out == PaletteOutcome::OrnamentDialog) openOrnamentWindow(element);
    if (out == PaletteOutcome::OrnamentMenu) editor_.secim = static_cast<std::int16_t>(element);
    return out;
}

void DocumentSession::pressOnEndBarChooser(double x, double y) {
    editAction([&] {
        returnToNormalMode();
        chooseEndBar(score_.CurrentLine, x, y);
        drawEditedLine();
    });
}

void DocumentSession::chooseMode(EditMode mode) {
    editAction([&] { Option1_Click(score_, editor_, *this, mode); });
}

ToolbarResult DocumentSession::toolbarButton(int index) {
    ToolbarResult r;
    editAction([&] {
        ToolbarContext ctx;
        ctx.lineNumber = lineEditor_.line();
        r = Command22_Click(score_, editor_, *this, ctx, index);
    });
    return r;
}

void DocumentSession::closeToolbar() {
    editAction([&] { Command11_Click(score_, editor_, *this); });
}

bool DocumentSession::quickCorrection(QuickButton button) {
    bool changed = false;
    editAction([&] { changed = düzelt(score_, editor_, *this, button); });
    return changed;
}

BeamWindowPlace DocumentSession::beamWindowPlace() const {
    BeamWindowPlace p;
    const LineRecord& line = score_.CurrentLine;
    const ElementRecord& first = line.Elements[static_cast<std::size_t>(editor_.BeamRangeFirst)];
    const ElementRecord& last = line.Elements[static_cast<std::size_t>(editor_.BeamRangeLast)];
    p.cells = std::max(1, editor_.BeamRangeLast - editor_.BeamRangeFirst);
    p.width = std::max(4, last.X - first.X + 2);
    // Just above the higher beam end for up stems, just below the lower one for down stems,
    // so that a sloping beam never runs under the window.
    const bool up = stemUp(first);
    p.left = first.X + (up ? 12 : 2);
    p.top = up ? static_cast<int>(std::min(editor_.BeamEndYFirst, editor_.BeamEndYLast)) - p.height
               : static_cast<int>(std::max(editor_.BeamEndYFirst, editor_.BeamEndYLast)) + 5;
    p.commandsRight = p.left + p.width / 2 < 350;
    return p;
}

void DocumentSession::pressOnBeamWindow(double x, bool upper, bool leftButton) {
    editAction([&] {
        LineRecord& line = score_.CurrentLine;
        const int gap = line.Elements[static_cast<std::size_t>(editor_.BeamRangeFirst) + 1].X -
                        line.Elements[static_cast<std::size_t>(editor_.BeamRangeFirst)].X;
        const int k = beamWindowCell(static_cast<int>(x), gap);
        if (k < 0) return;
        beamWindowClick(line, editor_, k, upper, leftButton);
        drawEditedLine();
    });
}

void DocumentSession::beamWindowCommand(BeamCommand command) {
    editAction([&] {
        LineRecord& line = score_.CurrentLine;
        switch (command) {
            case BeamCommand::Flip:
                gurup_çevir(line, editor_.BeamRangeFirst);
                drawEditedLine();
                break;
            case BeamCommand::LevelUp:
                beamWindowLevelUp(line, editor_);
                drawEditedLine();
                break;
            case BeamCommand::Accept:
                if (returnsToNormalMode(score_.Header)) returnToNormalMode();
                beamWindowAccept(line, editor_, *this);
                break;
            case BeamCommand::Cancel:
                beamWindowCancel(line, editor_, *this);
                break;
        }
    });
}

void DocumentSession::acceptHairpin() {
    editAction(
        [&] { crescendoAccept(score_.CurrentLine, editor_, returnsToNormalMode(score_.Header), *this); });
}

void DocumentSession::dropHairpin() {
    editAction([&] { crescendoDrop(editor_, *this); });
}

void DocumentSession::labelRepeatBracket(int index) {
    editAction([&] {
        if (index == 5) {
            drawEditedLine();
            return;
        }
        repeatBracketLabel(score_.CurrentLine, editor_, index, canvases.Picture1.width(),
                           returnsToNormalMode(score_.Header), *this);
    });
}

// --- The line panel, pick lists and overlays -------------------------------------------------------

void DocumentSession::moveLineSlider(LineSlider slider, int value) {
    editAction([&] {
        setLineSlider(score_.CurrentLine, slider, value);
        drawEditedLine();
    });
}

void DocumentSession::beginSliderDrag() {
    if (editing()) lineEditor_.beginDrag();
}

void DocumentSession::endSliderDrag() { lineEditor_.endDrag(); }

void DocumentSession::chooseKeySignature(int code) {
    if (!editing()) return;
    editor_.KeySignatureCode = code;
    if (code != kUserKeySignatureCode) return;
    const bool defined = score_.Header.UserKey.Defined.raw() == "*";
    const MsgAnswer answer = dialogs_.message(
        defined ? "Kullanıcı tanımlı bir donanım bulundu. Bu donanımı değiştirmek, \r"
                  "        daha önce eserde kullanılmış olan donanımları etkiler.       \r"
                  "                              Değiştirmek istermisiniz ?                             "
                : "Kullanıcı tanımlı bir donanım bulunamadı. \r       Şimdi tanımlamak istermisiniz ?    "
                  "     ",
        MsgButtons::YesNo, MsgIcon::None, "ZELMOR-Donanım");
    if (answer == MsgAnswer::Yes) openKeySignatureWindow();
}

void DocumentSession::chooseUsul(int row) {
    if (editing()) editor_.UsulCode = row;
}

void DocumentSession::overlayMenuOpening() {
    // The line is drawn afresh, so an overlay never lands on another.
    if (editing()) drawEditedLine();
}

void DocumentSession::showOverlay(Overlay overlay) {
    if (!editing()) return;
    Canvas& c = canvases.Picture1;
    const LineRecord& l = score_.CurrentLine;
    switch (overlay) {
        case Overlay::Ornaments:
            drawOrnamentDots(c, l, canvases.state.StaffOriginY);
            break;
        case Overlay::Microtones:
            drawMicrotoneMarks(c, l);
            break;
        case Overlay::Channels:
            drawChannels(c, l);
            break;
        case Overlay::MelodicDirection:
            drawMelodicDirection(c, l);
            break;
    }
    window_.editCanvasDrawn();
}

// --- Layout handles ------------------------------------------------------------------------------

void DocumentSession::placeHandleMode(HandleMode mode) {
    if (!editing()) return;
    placeHandles(editor_.handles, mode, score_.CurrentLine, canvases.state.StaffOriginY);
    window_.handlesChanged();
}

void DocumentSession::leaveHandleMode() {
    if (!editor_.handles.HandleModeActive) return;
    Mn_Edit_Click(editor_.handles);
    window_.handlesChanged();
}

void DocumentSession::pressOnHandle(HandleArray a, int index, double x, double y) {
    if (!editing()) return;
    lineEditor_.beginDrag();
    editAction([&] {
        HandleEnvironment env{drawing_, *this, score_.CurrentLine};
        handleMouseDown(editor_.handles, env, a, index, static_cast<float>(x), static_cast<float>(y));
    });
    window_.handlesChanged();
}

void DocumentSession::moveHandle(HandleArray a, int index, double x, double y) {
    editAction([&] {
        HandleEnvironment env{drawing_, *this, score_.CurrentLine};
        handleMouseMove(editor_.handles, env, a, index, static_cast<float>(x), static_cast<float>(y));
    });
    window_.handlesChanged();
    window_.editCanvasDrawn();
}

void DocumentSession::releaseHandle(HandleArray a) {
    editAction([&] {
        HandleEnvironment env{drawing_, *this, score_.CurrentLine};
        handleMouseUp(editor_.handles, env, a);
    });
    // The drag is one change of the line, settled at the release.
    lineEditor_.endDrag();
    window_.handlesChanged();
}

bool DocumentSession::nudgeHandle(int keyCode, int) {
    HandleEnvironment env{drawing_, *this, score_.CurrentLine};
    const bool handled = zelmor::nudgeHandle(editor_.handles, env, keyCode);
    window_.handlesChanged();
    return handled;
}

}  // namespace zelmor
