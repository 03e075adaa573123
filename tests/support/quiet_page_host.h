#pragma once

// The window of the page code for the tests and benchmarks of the pages: it draws nothing,
// shows nothing, sounds nothing and prepares nothing.

#include <memory>

#include "page/page_host.h"

namespace zelmor {

class QuietPageHost : public PageHost {
  public:
    void drawZoomLine(const LineRecord&) override {}
    void setPageSliders(int, int) override {}
    void previewResized() override {}
    void overviewResized() override {}
    void pageComposed() override {}
    bool warningSounds() const override { return false; }
    void playTwoToneBeep(double, double, int) override {}
    std::unique_ptr<TextPreparation> prepareZoomLines(int, int) override { return nullptr; }
};

}  // namespace zelmor
