#pragma once

// What the piece commands (open, save, store a line, undo) need of the main window.
// The main window implements it; tests use RecordingPieceHost (tests/support).

#include <string>

namespace zelmor {

struct Score;
struct LineRecord;

class PieceHost {
  public:
    virtual ~PieceHost() = default;

    // Line chooser VScroll1: its value is the line in CurrentLine, its maximum is 0
    // until a piece is open and 126 after.
    virtual int lineChooserMaximum() const = 0;
    virtual void setLineChooserMaximum(int maximum) = 0;
    virtual int lineChooserValue() const = 0;

    // Menus by object name ("Mn_düzen", "Mn_icra", "Mn_dosya", "Mn_kaydet", "Mn_farklı").
    virtual void setMenuEnabled(const std::string& name, bool enabled) = 0;
    virtual void unlockMenus() = 0;   // MenükilitAç
    virtual void showPageView() = 0;  // ekransayfaiçin
    virtual void setCaption(const std::string& caption) = 0;
    virtual std::string pieceNameBox() const = 0;  // Text4
    virtual void setPieceNameBox(const std::string& text) = 0;
    virtual void setFrame3Enabled(bool enabled) = 0;
    virtual void setPreviousPageEnabled(bool enabled) = 0;   // but_öncekisayfa
    virtual void setPageLabel(const std::string& text) = 0;  // sayfa_no_etiketi
    virtual void setBusyCursor(bool busy) = 0;
    virtual void closeMainWindow() = 0;

    // Later subsystems: page drawing, lyric blocks, preview strips, the line editor.
    virtual void drawPage(bool rebuildTitles, bool rebuildStrips) = 0;  // SayfaYaz
    virtual void prepareLyricBlock(int block) = 0;                      // güfte_hazırla
    virtual void refreshLineStrip(int line) = 0;                        // satır_hazırla
    virtual void leaveHandleMode() = 0;                                 // Mn_Edit_Click
    virtual void redrawCurrentLine() = 0;                               // elemyaz2 with selection 0
    // The line panel's sliders show the layout values of `line` (HScroll1..4, HeceSürgüsü).
    virtual void setLineSliders(const LineRecord& line) = 0;
    virtual void setUndoButtons(bool undoEnabled, bool redoEnabled) = 0;  // Command26(0), (1)
    virtual void resetDrawingState() = 0;                                 // StaffOriginY = 60, hatve = 10
    virtual void focusEditCanvas() = 0;                                   // Picture1
    // Two tones played together for `frames` frames (PlayTwoToneBeep).
    virtual void playTwoToneBeep(double f1, double f2, int frames) = 0;
    // True when a font of that family can be used for drawing.
    virtual bool fontAvailable(const std::string& family) const = 0;

    // Storing a line derives its pitches and durations first, so that the file holds this
    // store's values rather than the previous ones. The window supplies it with the pitch
    // tables, which the piece commands need not know how to build.
    virtual void derivePitchAndDuration(Score& score, int line) = 0;
    // Passage bracket levels, after an open of a piece with passages.
    virtual void assignPassageLevels(Score& score) = 0;
    // Before every write of the piece: the passage table brought up to the marks that
    // edits have moved.
    virtual void passagesBeforeWrite(Score& score) = 0;
    // A save the piece commands make of their own (the one an open's question asks for,
    // "Farklı kaydet"): the edits of the line shown that were never stored go into their
    // row first, as File ▸ Save takes them, so that the file holds what the window shows.
    virtual void storeUnstoredEdits() = 0;
};

}  // namespace zelmor
