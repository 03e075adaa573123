#pragma once

// A main window around the document session that shows nothing: it keeps what the
// session set on it (the chooser, the line shown, the mark "!", the view, the mode, the
// caption and the name box) for the tests and benchmarks to read, and counts what they
// look for. Header only.

#include <string>
#include <vector>

#include "session/session_window.h"

namespace zelmor {

class QuietSessionWindow : public SessionWindow {
  public:
    int maximum = 0;
    int chooser = 1;
    std::string caption, nameBox, page = "1";
    DocumentView view = DocumentView::Page;
    int lineShownNow = 0;  // Label4: the line in the editor, 0 on the page
    bool mark = false;     // "!"
    EditMode mode = EditMode::Normal;
    bool undoEnabled = false, redoEnabled = false;
    int pagesDrawn = 0, pagesComposed = 0, rowChanges = 0, windowsClosed = 0, tones = 0, restored = 0;
    std::vector<std::string> warnings, messages;

    void setLineChooserMaximum(int m) override { maximum = m; }
    void setMenuEnabled(const std::string&, bool) override {}
    void unlockMenus() override {}
    void setCaption(const std::string& c) override { caption = c; }
    void setPieceNameBox(const std::string& t) override { nameBox = t; }
    void setFrame3Enabled(bool) override {}
    void setPreviousPageEnabled(bool) override {}
    void setPageLabel(const std::string& t) override { page = t; }
    void setBusyCursor(bool) override {}
    void closeMainWindow() override {}
    void setLineSliders(const LineRecord&) override {}
    void setUndoButtons(bool u, bool r) override { undoEnabled = u, redoEnabled = r; }
    void focusEditCanvas() override {}
    void playTwoToneBeep(double, double, int) override { ++tones; }
    bool fontAvailable(const std::string&) const override { return true; }
    bool warningSounds() const override { return false; }
    void showView(DocumentView v) override { view = v; }
    void editViewLeft() override { lineShownNow = 0; }
    void pageDrawn() override { ++pagesDrawn; }
    void pieceShown() override {}
    void neighboursDrawn(int, int) override {}
    void lineShown(int line) override {
        lineShownNow = line;
        chooser = line;
    }
    void showChangedMark(bool shown) override { mark = shown; }
    void editCanvasDrawn() override {}
    void lineRestored() override { ++restored; }
    void handlesChanged() override {}
    void modeShown(EditMode m) override { mode = m; }
    void editWindowsClosed() override { ++windowsClosed; }
    void setPageSliders(int, int) override {}
    void previewResized() override {}
    void overviewResized() override {}
    void pageComposed() override { ++pagesComposed; }
    bool closed() const override { return false; }
    void warn(const std::string& text) override { warnings.push_back(text); }
    void message(const std::string& text) override { messages.push_back(text); }
    void editDrawingStarts() override {}
    void rowsChanged() override { ++rowChanges; }
};

}  // namespace zelmor
