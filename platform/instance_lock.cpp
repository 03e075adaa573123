#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zelmor {

InstanceLock::~InstanceLock() {
    // Held until the process ends: the descriptor stays open (and is not inherited), and the
    // kernel lets the lock go with it.
    if (!untilExit_) release();
}

InstanceLock::State InstanceLock::acquire(const std::string& folder) {
    release();
    const std::string path = folder + "/" + kFileName;
    // A link planted at the name is not followed: the lock would create or lock a file
    // elsewhere, so the program runs without the guard instead.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return State::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return State::HeldElsewhere;
        error_ = std::strerror(err);
        return State::Unavailable;
    }
    fd_ = fd;
    return State::Acquired;
}

void InstanceLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace zelmor
