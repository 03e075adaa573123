#pragma once

// What the drawing needs of the window around it: the two ways it tells the user
// something, and the tools over the edit canvas that a drawing of the line takes away.
// The main window implements it; the drawing tests record what reached it.

#include <string>

namespace zelmor {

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
};

}  // namespace zelmor
