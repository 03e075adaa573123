// The one sequence that stores the edited line and writes the piece, the question about
// unstored edits, and the File menu's commands around them.

#include <algorithm>

#include "model/new_piece.h"
#include "model/passage_levels.h"
#include "perform/playback_notes.h"
#include "session/document_session.h"

namespace zelmor {

// --- The question ---------------------------------------------------------------------------------

bool DocumentSession::hasUnstoredEdits() const { return lineEditor_.lineChanged() || windowsHoldEdits(); }

bool DocumentSession::askAboutEdits() {
    lineEditor_.settlePending();
    if (lineEditor_.line() < 1 || !score_.pieceOpen() || !hasUnstoredEdits()) return false;
    if (dialogs_.message("satırda değişiklikler yaptınız, bu satırdan çıkmadan önce bu değişiklikleri\n"
                         " kaydetmek istiyor musunuz ?",
                         MsgButtons::YesNo, MsgIcon::None, "kayıt onayı") == MsgAnswer::Yes) {
        // What the windows hold goes into the line first, as their own buttons would put it.
        applyWindows();
        storeLine();
    } else {
        lineEditor_.dropEdits();
    }
    closeWindows();
    return true;
}

// --- Storing and writing --------------------------------------------------------------------------

void DocumentSession::storeIntoRow() {
    const int n = lineEditor_.line();
    derivePitchAndDuration(score_.CurrentLine, score_.Header.UserKey, pitch_, dialogs_);
    score_.line(n) = score_.CurrentLine;
}

bool DocumentSession::writePiece(const std::string& path) {
    // In the plan view the table is what the user works on, and the marks are old.
    if (view_ != DocumentView::Performance) {
        followRenumbering(passagesBeforeWrite(score_, lineEditor_.line(), dialogs_, editor_.Clipboard.marks));
        // The mend of the line shown is no edit of the user's: an undo comes back to it.
        lineEditor_.keepAsShown();
    }
    return commands_.writePieceFile(path);
}

void DocumentSession::rowsChanged(const std::vector<int>& lines) {
    for (int n : lines) pages_.satır_hazırla(n);
    // A strip leaves the drawing state at the zoom scale; the edit scale comes back.
    canvases.state.setScale(kEditLineScale);
    // The page is composed from the strips as they are now, in whatever view: the page view
    // shows it when the user gets there. A page without the changed lines stays as it is.
    if (!score_.pieceOpen()) {
        window_.rowsChanged();
        return;
    }
    const LineRange shown = pages_.linesOfPage(std::clamp<int>(score_.CurrentPage, 1, 20));
    if (std::any_of(lines.begin(), lines.end(), [&](int n) { return n >= shown.first && n <= shown.last; })) {
        pages_.SayfaYaz(false, false);
        window_.pageDrawn();
    }
    window_.rowsChanged();
}

bool DocumentSession::storeLine() {
    const int n = lineEditor_.line();
    if (!score_.pieceOpen() || n < 1) return false;
    leaveHandleMode();
    lineEditor_.settlePending();
    // The derived fields are worked out before the write, so the file holds this store's
    // pitches and durations rather than the previous ones.
    storeIntoRow();
    const bool saved = writePiece(score_.PieceFilePath);
    rowsChanged({n});
    if (saved) {
        lineEditor_.stored();
        if (warningSoundsOn(score_.Header)) {
            window_.playTwoToneBeep(440, 660, 3000);
            window_.playTwoToneBeep(660, 990, 3000);
        }
    } else {
        // The line is not in the file: it keeps its mark, and no "stored" tones play.
        lineEditor_.storeFailed();
        drawEditedLine();
    }
    window_.focusEditCanvas();
    return saved;
}

bool DocumentSession::savePiece(const std::string& path) {
    if (!score_.pieceOpen()) return false;
    lineEditor_.settlePending();
    const int n = lineEditor_.line();
    // What the editor holds goes into its row first, so the file holds what the window
    // shows.
    const bool edits = n >= 1 && hasUnstoredEdits();
    if (edits) {
        applyWindows();
        storeIntoRow();
    }
    const bool saved = writePiece(path);
    if (!edits) return saved;
    rowsChanged({n});
    // The edits are stored once a file holds them with the piece.
    if (saved)
        lineEditor_.stored();
    else
        lineEditor_.storeFailed();
    if (view_ == DocumentView::Edit) drawEditedLine();
    return saved;
}

bool DocumentSession::saveFile() { return savePiece(score_.PieceFilePath); }

void DocumentSession::saveFileAs() { commands_.Mn_farklı_Click(); }

void DocumentSession::openFile() { commands_.Mn_aç_Click(); }

void DocumentSession::fileMenuOpening() {
    const bool loaded = pages_.lineChooserMaximum >= 1;
    window_.setMenuEnabled("Mn_kaydet", loaded);
    window_.setMenuEnabled("Mn_farklı", loaded);
}

// --- An open ------------------------------------------------------------------------------------

void DocumentSession::pieceGivingWay() {
    window_.setBusyCursor(true);
    // The question of the open has saved the edits of the line shown, or they go with the
    // piece they belonged to: nothing more is asked of them.
    lineEditor_.dropEdits();
    closeWindows();
    pages_.lineChooserMaximum = kLineCapacity;
    window_.setLineChooserMaximum(kLineCapacity);
    switchView(DocumentView::Page);
}

void DocumentSession::pieceOpened() {
    window_.setCaption(versionCaption(score_.FileVersion));
    window_.setPieceNameBox(score_.PieceName.trimmed());
    window_.setFrame3Enabled(true);
    window_.unlockMenus();
    window_.setPreviousPageEnabled(false);
    pages_.pageCaption = std::string("1");
    window_.setPageLabel(pages_.pageCaption);
    // The block pictures still hold the previous piece's lyrics.
    for (int b = 1; b <= 6; ++b) pages_.güfte_hazırla(b);
    if (score_.Header.PassageCount > 0) AssignPassageLevels(score_, dialogs_);
    drawPage(true, true);
    forgetPreviousPiece();
    // The editor holds the chooser's line of this piece, not the line left from the
    // previous piece.
    lineEditor_.pieceOpened(chosenLine_);
    window_.pieceShown();
    window_.rowsChanged();
    window_.setBusyCursor(false);
}

}  // namespace zelmor
