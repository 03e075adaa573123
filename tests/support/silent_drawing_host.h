#pragma once

// The window of a line drawn without one, for the tests, benchmarks and fuzz targets that
// draw lines: what the drawing would show besides the line goes nowhere.

#include <string>

#include "draw/drawing_host.h"

namespace zelmor {

class SilentDrawingHost : public DrawingHost {
  public:
    void warn(const std::string&) override {}
    void message(const std::string&) override {}
    void editDrawingStarts() override {}
    void placeExpressionHandle(int, const ExpressionHandleLabel&) override {}
};

}  // namespace zelmor
