#include "platform/sleeper.h"

#include <thread>

namespace zelmor {

void ClockSleeper::Sleep(int milliseconds) {
    const auto now = std::chrono::steady_clock::now();
    if (!scheduled_ || now - deadline_ > slack_) deadline_ = now;
    scheduled_ = true;
    deadline_ += std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
    std::this_thread::sleep_until(deadline_);
}

}  // namespace zelmor
