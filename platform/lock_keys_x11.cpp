/*
 * Reads the Num Lock and Caps Lock indicators from the X server through the XKB extension, over
 * one display connection kept for the object's life. Without a display, without XKB or without a
 * readable indicator, the answers fall back to Num Lock on and Caps Lock off.
 */
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/lock_keys.h"

namespace zelmor {
namespace {

class X11LockKeys : public LockKeyState {
  public:
    X11LockKeys() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        // A server without XKB is let go here, so every later query takes the fallback.
        if (!XkbQueryExtension(display_, &opcode, &event, &error, &major, &minor)) {
            XCloseDisplay(display_);
            display_ = nullptr;
            return;
        }
        numLock_ = XInternAtom(display_, "Num Lock", False);
        capsLock_ = XInternAtom(display_, "Caps Lock", False);
    }
    ~X11LockKeys() override {
        if (display_) XCloseDisplay(display_);
    }
    X11LockKeys(const X11LockKeys&) = delete;
    X11LockKeys& operator=(const X11LockKeys&) = delete;

    bool numLockOn() const override { return indicator(numLock_).value_or(true); }
    bool capsLockOn() const override { return indicator(capsLock_).value_or(false); }

  private:
    std::optional<bool> indicator(Atom name) const {
        if (!display_ || name == None) return std::nullopt;
        Bool on = False;
        // A failed query gives no answer, which leaves the fallback to the caller.
        if (!XkbGetNamedIndicator(display_, name, nullptr, &on, nullptr, nullptr)) return std::nullopt;
        return on == True;
    }

    Display* display_ = nullptr;
    Atom numLock_ = None, capsLock_ = None;
};

}  // namespace

std::unique_ptr<LockKeyState> makeSystemLockKeys() { return std::make_unique<X11LockKeys>(); }

}  // namespace zelmor
