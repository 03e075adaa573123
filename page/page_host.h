#pragma once

// What the page code needs of the window around it. The page view implements it; the
// tests and benchmarks of the pages put QuietPageHost (tests/support/) in its place.

#include <memory>

#include "draw/canvas.h"
#include "model/records.h"

namespace zelmor {

class PageHost {
  public:
    virtual ~PageHost() = default;
    // `line` drawn on the cleared zoom canvas (elemyaz4 with 0).
    virtual void drawZoomLine(const LineRecord& line) = 0;
    // The page sliders SeviyeSürgüsü and SıklıkSürgüsü show the page's record. Showing
    // changes nothing: the piece's records are within the sliders' ranges from the open on.
    virtual void setPageSliders(int top, int spacing) = 0;
    // The preview or the overview strip changed size.
    virtual void previewResized() = 0;
    virtual void overviewResized() = 0;
    // A composed page is ready to be shown.
    virtual void pageComposed() = 0;
    // The warning sounds check box, and the two-tone sound.
    virtual bool warningSounds() const = 0;
    virtual void playTwoToneBeep(double f1, double f2, int frames) = 0;
    // Starts making what drawing lines first..last on the zoom canvas needs ready, on
    // other threads, while the preview draws them one by one; null when nothing is.
    virtual std::unique_ptr<TextPreparation> prepareZoomLines(int first, int last) = 0;
};

}  // namespace zelmor
