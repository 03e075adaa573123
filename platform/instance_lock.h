#pragma once

// One running copy of the program per program folder. The lock is an advisory lock
// on a file in that folder: the kernel drops it when the process ends, however it
// ends, so a crash never leaves a stale lock behind.

#include <string>

namespace zelmor {

class InstanceLock {
  public:
    enum class State { Acquired, HeldElsewhere, Unavailable };

    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // Tries to take the lock of `folder`. Unavailable means the lock file could not be
    // opened (a read-only folder); the caller decides whether to run without it.
    State acquire(const std::string& folder);
    void release();
    // The lock is let go only as the process ends, however late in its ending, and not when
    // this goes: what the process does after its window has closed still holds it.
    void holdUntilTheProcessEnds() { untilExit_ = true; }
    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

    static constexpr const char* kFileName = ".zelmor.lock";

  private:
    int fd_ = -1;
    bool untilExit_ = false;
    std::string error_;
};

}  // namespace zelmor
