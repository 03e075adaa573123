#pragma once

// A window double for the piece commands: it remembers what was asked of the window.

#include <functional>
#include <string>
#include <vector>

#include "model/piece_host.h"

namespace zelmor {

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
    void setLineSliders(const LineRecord&) override {}
    void setUndoButtons(bool u, bool r) override { undoEnabled = u, redoEnabled = r; }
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
    void storeUnstoredEdits() override { calls.push_back("storeUnstoredEdits"); }
};

}  // namespace zelmor
