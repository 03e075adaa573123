#pragma once

// The edit view as the editing operations see it, for tests: every call is recorded.

#include <cstdint>
#include <string>
#include <vector>

#include "edit/edit_host.h"

namespace zelmor {

class RecordingEditHost : public EditHost {
  public:
    std::vector<std::string> calls;
    std::vector<std::string> warnings;
    std::vector<std::string> messages;
    std::string caption;
    int redraws = 0;
    bool quickCorrections = false;
    std::vector<int> tones;

    void redraw() override {
        ++redraws;
        calls.push_back("R");
    }
    // The leave-out argument of every redraw of a handle drag, as the number the window
    // passes.
    std::vector<int> handleRedraws;
    void redrawLeavingOut(CurveSelection seçilen) override { handleRedraws.push_back(seçilen.code); }
    void warn(const std::string& t) override { warnings.push_back(t); }
    void message(const std::string& t) override { messages.push_back(t); }
    void focusCanvas() override { calls.push_back("F"); }
    void setCaption(const std::string& t) override { caption = t; }
    void playNoteTone(int p) override { tones.push_back(p); }
    void paletteChanged() override {}
    void setQuickCorrectionsEnabled(bool e) override { quickCorrections = e; }
    // How often pitches and durations were worked out, and the last line they were for.
    int workedOut = 0;
    LineRecord lastWorkedOut;
    void workOutPitchAndDuration(const Score&, LineRecord& line) override {
        ++workedOut;
        lastWorkedOut = line;
    }
    int toolbarHides = 0;
    void hideSelectionToolbar() override { ++toolbarHides; }
    // No layout handle is chosen: every arrow key goes to the keyboard editor.
    bool nudgeHandle(int, int) override { return false; }
    void leaveHandleMode() override {}
    int beamWindows = 0;
    void openBeamWindow() override { ++beamWindows; }
    void emptyCanvasPicture() override { calls.push_back("P"); }
};

}  // namespace zelmor
