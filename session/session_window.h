#pragma once

// What the document session needs of the window around it: only the widgets that show
// what the session decided. The document's facts (the page, the chosen line, the piece's
// name) are the session's; no widget is read back for them. The main window implements
// it; the random editing sequences give a quiet one, so they run the same session code as
// the window.

#include <string>

#include "edit/editor_state.h"
#include "model/passage_levels.h"
#include "model/records.h"

namespace zelmor {

enum class DocumentView { Page, Edit, Performance };

class SessionWindow {
  public:
    virtual ~SessionWindow() = default;

    // --- The piece's controls, as the piece commands reach them ------------------------------
    // Line chooser VScroll1: it shows the session's range and line, and tells the session
    // what the user chose (chooseLine).
    virtual void setLineChooserMaximum(int maximum) = 0;
    // Menus by object name.
    virtual void setMenuEnabled(const std::string& name, bool enabled) = 0;
    virtual void unlockMenus() = 0;  // MenükilitAç
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setPieceNameBox(const std::string& text) = 0;  // Text4
    virtual void setFrame3Enabled(bool enabled) = 0;
    virtual void setPreviousPageEnabled(bool enabled) = 0;   // but_öncekisayfa
    virtual void setPageLabel(const std::string& text) = 0;  // sayfa_no_etiketi
    virtual void setBusyCursor(bool busy) = 0;
    virtual void closeMainWindow() = 0;
    // The line panel's sliders show the layout values of `line`.
    virtual void setLineSliders(const LineRecord& line) = 0;
    virtual void setUndoButtons(bool undoEnabled, bool redoEnabled) = 0;  // Command26(0), (1)
    virtual void focusEditCanvas() = 0;
    virtual void playTwoToneBeep(double f1, double f2, int frames) = 0;
    virtual bool fontAvailable(const std::string& family) const = 0;
    // The warning sounds check box of the preferences.
    virtual bool warningSounds() const = 0;

    // --- Views ----------------------------------------------------------------------------
    // The controls and menus of `view` are shown; the rules of leaving the view before
    // have run.
    virtual void showView(DocumentView view) = 0;
    // The edit view was left: what lies over the edit canvas is hidden, the shown line's
    // label reads "0".
    virtual void editViewLeft() = 0;
    // The page view's page was drawn (SayfaYaz): its buttons follow the page shown.
    virtual void pageDrawn() = 0;
    // A piece was opened or created and its first page drawn.
    virtual void pieceShown() = 0;

    // --- The edited line ------------------------------------------------------------------
    // The neighbours of line `line` were drawn into their panels (0 where there is none).
    virtual void neighboursDrawn(int above, int below) = 0;
    // Line `line` is shown: the chooser and the labels name it.
    virtual void lineShown(int line) = 0;
    // The mark "!" of edits not yet stored.
    virtual void showChangedMark(bool shown) = 0;
    // The frame the edit canvas's widget draws around the canvas, in pixels: what lies over
    // the canvas is placed against the widget's edges.
    virtual int editCanvasFrame() const { return 0; }
    // The edit canvas was drawn: its widget shows it, the expression handles stand where the
    // drawing put them.
    virtual void editCanvasDrawn() = 0;
    // The line came back from the history or lost a choice waiting for its press: the
    // pointer follows it.
    virtual void lineRestored() = 0;
    // The layout handles changed (placed, moved, removed): their labels follow.
    virtual void handlesChanged() = 0;
    // The mode buttons show `mode`.
    virtual void modeShown(EditMode mode) = 0;
    // The pen palette's strips changed their look.
    virtual void penPaletteChanged() {}
    // The selection toolbar goes, and the element palette.
    virtual void selectionToolbarHidden() {}
    virtual void elementPaletteHidden() {}
    // A beam group made by hand: the beam window opens where the session's
    // beamWindowPlace says.
    virtual void beamWindowOpened() {}
    // The windows of the edit view were settled and closed.
    virtual void editWindowsClosed() {}

    // --- Pictures of the pages --------------------------------------------------------------
    virtual void setPageSliders(int top, int spacing) = 0;  // SeviyeSürgüsü, SıklıkSürgüsü
    virtual void previewResized() = 0;
    virtual void overviewResized() = 0;
    // A composed page is ready to be shown, with its handles.
    virtual void pageComposed() = 0;

    // --- What the drawing tells --------------------------------------------------------------
    // The window was cleaned up as the program ends: nothing is drawn on it any more.
    virtual bool closed() const = 0;
    virtual void warn(const std::string& text) = 0;
    virtual void message(const std::string& text) = 0;
    // An edit-scale drawing starts: the tools over the edit canvas are hidden.
    virtual void editDrawingStarts() = 0;
    // The marks kept outside the lines (the undo history, moved notes waiting to be pasted)
    // followed a renumbering of the passages.
    virtual void passagesRenumbered(const PassageRenumbering&) {}
    // Rows of the piece changed (a store, the line menu): what counts them follows.
    virtual void rowsChanged() {}
};

}  // namespace zelmor
