#pragma once

// What the piece commands (open, save, store a line, undo) need of the main window.
// The main window implements it; the model's tests use RecordingPieceHost.

#include <functional>
#include <string>
#include <vector>

namespace zelmor {

struct Score;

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
    virtual void setLineSliders(int startX, int endX, int maxSpacing, int syllableOffset) = 0;
    virtual void setUndoButtons(bool undoEnabled, bool redoEnabled) = 0;  // Command26(0), (1)
    virtual void hideUnsavedLineButton() = 0;                             // Command12
    virtual void showUnsavedLineButton() = 0;
    virtual void resetDrawingState() = 0;  // StaffOriginY = 60, hatve = 10
    virtual void focusEditCanvas() = 0;    // Picture1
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
};

// Remembers what was asked of the window; the font list decides fontAvailable.
class RecordingPieceHost : public PieceHost {
  public:
    int maximum = 0;
    int value = 1;
    std::string caption;
    std::string text4;
    std::vector<std::string> calls;
    std::vector<std::string> missingFonts;
    bool undoEnabled = false;
    bool redoEnabled = false;

    int lineChooserMaximum() const override { return maximum; }
    void setLineChooserMaximum(int m) override { maximum = m; }
    int lineChooserValue() const override { return value; }
    void setMenuEnabled(const std::string& name, bool e) override {
        calls.push_back((e ? "enable " : "disable ") + name);
    }
    void unlockMenus() override { calls.push_back("unlockMenus"); }
    void showPageView() override { calls.push_back("showPageView"); }
    void setCaption(const std::string& c) override { caption = c; }
    std::string pieceNameBox() const override { return text4; }
    void setPieceNameBox(const std::string& t) override { text4 = t; }
    void setFrame3Enabled(bool) override {}
    void setPreviousPageEnabled(bool) override {}
    void setPageLabel(const std::string&) override {}
    void setBusyCursor(bool) override {}
    void closeMainWindow() override { calls.push_back("closeMainWindow"); }
    void drawPage(bool, bool) override { calls.push_back("drawPage"); }
    void prepareLyricBlock(int) override {}
    void refreshLineStrip(int line) override { calls.push_back("refreshLineStrip " + std::to_string(line)); }
    void leaveHandleMode() override {}
    void redrawCurrentLine() override { calls.push_back("redrawCurrentLine"); }
    void setLineSliders(int, int, int, int) override {}
    void setUndoButtons(bool u, bool r) override { undoEnabled = u, redoEnabled = r; }
    bool unsavedLineButton = false;
    void hideUnsavedLineButton() override { unsavedLineButton = false; }
    void showUnsavedLineButton() override { unsavedLineButton = true; }
    void resetDrawingState() override {}
    void focusEditCanvas() override {}
    void playTwoToneBeep(double f1, double f2, int frames) override {
        calls.push_back("beep " + std::to_string(int(f1)) + " " + std::to_string(int(f2)) + " " +
                        std::to_string(frames));
    }
    bool fontAvailable(const std::string& family) const override {
        for (const auto& m : missingFonts)
            if (m == family) return false;
        return true;
    }
    // Stores keep their lines as they are unless a test supplies the derivation.
    std::function<void(Score&, int)> derivation;
    void derivePitchAndDuration(Score& score, int line) override {
        if (derivation) derivation(score, line);
    }
    void assignPassageLevels(Score&) override {}
    void passagesBeforeWrite(Score&) override {}
};

}  // namespace zelmor
