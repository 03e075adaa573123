#pragma once

// What the drawing needs of the window around it: the two ways it tells the user
// something, the tools over the edit canvas that a drawing of the line takes away, and
// the expression handles the drawing places. The main window implements it; the drawing
// tests record what reached it.

#include <string>

namespace zelmor {

// One of the three expression handle labels İfadeEtiketi of the edit canvas.
struct ExpressionHandleLabel {
    int left = 0;
    int top = 0;
    std::string text;
    bool operator==(const ExpressionHandleLabel&) const = default;
};

class DrawingHost {
  public:
    virtual ~DrawingHost() = default;
    // The blinking warning label (ikazYaz).
    virtual void warn(const std::string& text) = 0;
    // A message box with OK.
    virtual void message(const std::string& text) = 0;
    // An edit-scale drawing starts: the selection toolbar Frame9 and the element palette
    // Picture4 are hidden.
    virtual void editDrawingStarts() = 0;
    // An edit-scale drawing placed the handle of expression k (1..3): under the text's
    // middle with the text's first character, or at the left edge for an empty slot.
    virtual void placeExpressionHandle(int k, const ExpressionHandleLabel& label) = 0;
};

}  // namespace zelmor
