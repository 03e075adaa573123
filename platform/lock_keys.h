#pragma once

// The toggle state of Num Lock and Caps Lock. The X11 form asks the X server's
// keyboard extension.

#include <memory>
#include <optional>

namespace zelmor {

class LockKeyState {
  public:
    virtual ~LockKeyState() = default;
    virtual bool numLockOn() const = 0;
    virtual bool capsLockOn() const = 0;
};

// The keyboard of the X display named by $DISPLAY. Where there is no X server to ask
// (another window system, a headless run) Num Lock counts as on and Caps Lock as off,
// so no reminder is shown that the user could not act on.
std::unique_ptr<LockKeyState> makeSystemLockKeys();

}  // namespace zelmor
