#pragma once

// The open piece as the main window works on it, without a widget: the edited line and its
// line editor, the pictures the window shows (the edit canvas and its neighbours, the page,
// the preview strips, the output page) with the drawing of each, the views and the one rule
// of leaving the edit view, the press on the edit canvas, the line panel's sliders, the
// page's line menu, the dialogs that end in a page drawing, and what every write of the
// piece does first. The main window turns its widgets' events into calls here and shows
// the pictures; the random editing sequences make the same calls, so both run this code.
//
// Every drawing takes the line it draws; only the line editor's own drawing of the edited
// line lays that line out.

#include <QImage>
#include <array>
#include <optional>
#include <string>

#include "draw/drawing_context.h"
#include "draw/drawing_host.h"
#include "edit/edit_host.h"
#include "edit/editor_state.h"
#include "edit/line_commands.h"
#include "edit/line_editor.h"
#include "edit/mouse_entry.h"
#include "edit/text_dialogs.h"
#include "model/genus.h"
#include "model/passage_levels.h"
#include "model/piece_commands.h"
#include "model/piece_host.h"
#include "model/pitch.h"
#include "model/score.h"
#include "model/undo_history.h"
#include "page/pages.h"
#include "perform/plan_state.h"
#include "platform/dialogs.h"
#include "render/line_renderer.h"
#include "session/canvases.h"
#include "session/session_window.h"

namespace zelmor {

class DocumentSession : private PieceHost, private PageHost, private LineViewHost, private DrawingHost {
  public:
    // What the program lends the session; all of it outlives the session.
    struct Parts {
        Score& score;
        EditorState& editor;
        UndoHistory& undo;
        Dialogs& dialogs;
        const GlyphTable& glyphs;
        const PitchTables& pitch;
        PerformState& perform;
        std::string programFolder;
    };
    DocumentSession(Parts parts, SessionWindow& window);
    DocumentSession(const DocumentSession&) = delete;
    DocumentSession& operator=(const DocumentSession&) = delete;

    // The edit view's host for the editing operations (the window's edit view, or the
    // sequences' own); needed before the first press on the canvas.
    void attachEditView(EditHost& host) { editHost_ = &host; }

    Canvases canvases;
    // The canvases of the three views at the page's size, the page on `paper`; the page
    // code learns the edit canvas's size and the preview's margin on the page.
    void makeViewCanvases(QColor paper);
    // The program's own pictures: the imprint mark on `paper`, the tool palette and the
    // pen-palette strips cut from it, the element-operations palette with the colour keys
    // of the slur layers, the progress bar and the end-bar chooser.
    void makeStartPictures(QColor paper);
    DrawingContext& drawing() { return drawing_; }
    LineRenderer& renderer() { return renderer_; }
    Pages& pages() { return pages_; }
    PieceCommands& commands() { return commands_; }
    LineEditor& lineEditor() { return lineEditor_; }
    // The piece commands' window, with the session's own part of it.
    PieceHost& pieceHost() { return *this; }
    // Where the last edit-scale drawing put the expression handles.
    const std::array<ExpressionHandleLabel, 3>& expressionHandles() const { return expressionHandles_; }

    // --- Views ------------------------------------------------------------------------------
    DocumentView view() const { return view_; }
    // The one switch between the views, whatever asks for it (the cross, a page drawing
    // after a dialog or a font, the menus): leaving the edit view asks about the edits of
    // the line shown first, and takes its layout handles away.
    void switchView(DocumentView to);
    // "Bu satırı göster": the edit view with the line of the page's line menu (the
    // chooser's line without one). The line shown chosen again is asked about as another.
    void showLineOfMenu();
    // The line chooser moved to `line`.
    void chooseLine(int line);
    // The cross of the edit canvas: back to the page view.
    void leaveEditView() { drawPage(false, false); }
    // SayfaYaz: the page view, its page composed; after an open both rebuilds, and the
    // editor takes the chooser's line of the new piece.
    void drawPage(bool rebuildTitles, bool rebuildStrips) override;

    // --- The edited line ----------------------------------------------------------------------
    // The line editor's drawing of the edited line: laid out with the line panel's spacing,
    // drawn on the edit canvas, its one-drawing highlight cleared. With a curve selected,
    // drawn once more without it (the curve being dragged).
    void drawEditedLine(CurveSelection leftOut = {});
    // A press on the edit canvas at (x, y): a choice waiting for it is put down, a paste
    // armed pastes, a gesture starts, or the pen writes. One change of the line.
    PressOutcome pressOnCanvas(int buttons, int shift, double x, double y, const MousePreferences& prefs);
    // A press on the end-bar chooser at (x, y): one change of the line.
    void pressOnEndBarChooser(double x, double y);
    // A slider of the line panel moved to `value`: one change of the line (a drag of its
    // thumb is one change as a whole: beginDrag/endDrag of the line editor).
    void moveLineSlider(LineSlider slider, int value);
    // The layout handles go (Mn_Edit_Click).
    void leaveHandleMode() override;

    // The page turned to `page` (1..20): drawn, its label and buttons following it.
    void turnPage(int page);

    // --- The page's line menu -----------------------------------------------------------------
    void copyLineOfMenu();
    void moveLineOfMenu();
    // Pastes the remembered line onto the menu's line, then the page is drawn again.
    void pasteOntoLineOfMenu();

    // --- Dialogs that end in a drawing ------------------------------------------------------------
    // A header-font menu item: the font through `picker`, then the drawing it needs. In the
    // edit view a change of the line like any other. The refusal, or nothing.
    std::optional<std::string> headerFont(int fontNo, FontPicker& picker);
    // "TAMAM" of the title dialog and of the lyric dialog (block n).
    std::optional<std::string> confirmTitles(const std::array<TitleBox, 9>& boxes);
    std::optional<std::string> confirmLyricBlock(int n, const std::string& text, const std::string& page);

    // --- Output -------------------------------------------------------------------------------------
    // The page shown composed at output scale (JPG, BMP, the printer).
    const QImage& composeOutputPage();

    // --- Writes -------------------------------------------------------------------------------------
    // Passages were renumbered (a repair before a write, the plan view's list buttons): the
    // marks kept outside the lines, in the undo history and of moved notes waiting to be
    // pasted, follow.
    void followRenumbering(const PassageRenumbering& renumbering);

  private:
    // --- PieceHost ----------------------------------------------------------------------------
    int lineChooserMaximum() const override { return window_.lineChooserMaximum(); }
    void setLineChooserMaximum(int maximum) override;
    int lineChooserValue() const override { return window_.lineChooserValue(); }
    void setMenuEnabled(const std::string& name, bool enabled) override {
        window_.setMenuEnabled(name, enabled);
    }
    void unlockMenus() override { window_.unlockMenus(); }
    void showPageView() override { switchView(DocumentView::Page); }
    void setCaption(const std::string& caption) override { window_.setCaption(caption); }
    std::string pieceNameBox() const override { return window_.pieceNameBox(); }
    void setPieceNameBox(const std::string& text) override { window_.setPieceNameBox(text); }
    void setFrame3Enabled(bool enabled) override { window_.setFrame3Enabled(enabled); }
    void setPreviousPageEnabled(bool enabled) override { window_.setPreviousPageEnabled(enabled); }
    void setPageLabel(const std::string& text) override { window_.setPageLabel(text); }
    void setBusyCursor(bool busy) override { window_.setBusyCursor(busy); }
    void closeMainWindow() override { window_.closeMainWindow(); }
    void prepareLyricBlock(int block) override { pages_.güfte_hazırla(block); }
    void refreshLineStrip(int line) override { pages_.satır_hazırla(line); }
    void redrawCurrentLine() override { drawEditedLine(); }
    void setLineSliders(const LineRecord& line) override { window_.setLineSliders(line); }
    void setUndoButtons(bool undoEnabled, bool redoEnabled) override {
        window_.setUndoButtons(undoEnabled, redoEnabled);
    }
    void resetDrawingState() override;
    void focusEditCanvas() override { window_.focusEditCanvas(); }
    void playTwoToneBeep(double f1, double f2, int frames) override {
        window_.playTwoToneBeep(f1, f2, frames);
    }
    bool fontAvailable(const std::string& family) const override { return window_.fontAvailable(family); }
    void derivePitchAndDuration(Score& score, int line) override;
    void assignPassageLevels(Score& score) override;
    void passagesBeforeWrite(Score& score) override;
    void storeUnstoredEdits() override { lineEditor_.storeUnstoredEdits(); }

    // --- PageHost -----------------------------------------------------------------------------
    void drawZoomLine(const LineRecord& line) override;
    void setPageSliders(int top, int spacing) override { window_.setPageSliders(top, spacing); }
    void previewResized() override { window_.previewResized(); }
    void overviewResized() override { window_.overviewResized(); }
    void pageComposed() override { window_.pageComposed(); }
    bool warningSounds() const override { return window_.warningSounds(); }
    std::unique_ptr<TextPreparation> prepareZoomLines(int first, int last) override;

    // --- LineViewHost -----------------------------------------------------------------------------
    void showingLine(int line) override;
    void lineShown(int line) override;
    void showChangedMark(bool shown) override { window_.showChangedMark(shown); }
    void lineRestored() override { window_.lineRestored(); }

    // --- DrawingHost ------------------------------------------------------------------------------
    void warn(const std::string& text) override { window_.warn(text); }
    void message(const std::string& text) override { window_.message(text); }
    void editDrawingStarts() override { window_.editDrawingStarts(); }
    void placeExpressionHandle(int k, const ExpressionHandleLabel& label) override {
        expressionHandles_[static_cast<std::size_t>(k - 1)] = label;
    }

    EditHost& editHost();
    // Leaving the edit view: the question about the line's edits, the handles taken away.
    void leavingEditView();

    Score& score_;
    EditorState& editor_;
    UndoHistory& undo_;
    Dialogs& dialogs_;
    const PitchTables& pitch_;
    PerformState& perform_;
    SessionWindow& window_;
    EditHost* editHost_ = nullptr;
    QImage atlas_;
    DrawingContext drawing_;
    LineRenderer renderer_;
    Pages pages_;
    PieceCommands commands_;
    LineEditor lineEditor_;
    std::array<ExpressionHandleLabel, 3> expressionHandles_{};
    DocumentView view_ = DocumentView::Page;
};

}  // namespace zelmor
