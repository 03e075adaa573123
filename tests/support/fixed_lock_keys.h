#pragma once

// A lock-key double: Num Lock and Caps Lock as the test sets them.

#include "platform/lock_keys.h"

namespace zelmor {

class FixedLockKeys : public LockKeyState {
  public:
    bool numLock = true;
    bool capsLock = false;
    bool numLockOn() const override { return numLock; }
    bool capsLockOn() const override { return capsLock; }
};

}  // namespace zelmor
