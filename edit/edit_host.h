#pragma once

// What the editing operations need of the window around them. The main window
// implements it; the tests of edit/ use RecordingEditHost.

#include <cstdint>
#include <string>

#include "draw/curve_selection.h"
#include "model/score.h"

namespace zelmor {

class EditHost {
  public:
    virtual ~EditHost() = default;
    virtual void redraw() = 0;  // the line drawn again (elemyaz2 with 0)
    // The line drawn again while a layout handle drags: the full drawing, then, unless
    // `seçilen` names nothing, the drawing that leaves out the curve being dragged
    // (elemyaz2 with `seçilen`).
    virtual void redrawLeavingOut(CurveSelection seçilen) = 0;
    virtual void warn(const std::string& text) = 0;     // the warning label (ikazYaz)
    virtual void message(const std::string& text) = 0;  // a message box with OK
    virtual void focusCanvas() = 0;                     // keyboard focus back to the edit canvas
    virtual void setCaption(const std::string& text) = 0;
    // The tone of a note just entered, when warning sounds are on.
    virtual void playNoteTone(int staffPosition) = 0;
    // The pen palette's look changed (a strip repainted or highlighted).
    virtual void paletteChanged() = 0;
    // The quick-corrections frame is enabled or disabled.
    virtual void setQuickCorrectionsEnabled(bool enabled) = 0;
    // The pitches and durations of `line` worked out as a store works them out ("kop" gives
    // them to what it copies); nothing is stored.
    virtual void workOutPitchAndDuration(const Score& score, LineRecord& line) = 0;
    // The selection toolbar Frame9 is hidden.
    virtual void hideSelectionToolbar() = 0;
    // While a layout handle is chosen the arrow keys may move it; true when the key was
    // used there.
    virtual bool nudgeHandle(int keyCode, int shift) = 0;
    // Removes the layout handles over the canvas (every press on the canvas does).
    virtual void leaveHandleMode() = 0;
    // A beam group made for editing by hand: the beam window opens over
    // BeamRangeFirst..BeamRangeLast.
    virtual void openBeamWindow() = 0;
    // The canvas's kept background picture is dropped, so that the next drawing is all
    // the canvas shows; callers redraw right after it.
    virtual void emptyCanvasPicture() = 0;
};

}  // namespace zelmor
