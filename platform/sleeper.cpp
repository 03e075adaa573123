#include "platform/sleeper.h"

#include <thread>

namespace zelmor {

void ClockSleeper::Sleep(double milliseconds) {
    const auto now = std::chrono::steady_clock::now();
    if (!scheduled_ || now - deadline_ > slack_) deadline_ = now;
    scheduled_ = true;
    const std::chrono::duration<double, std::milli> wait(milliseconds > 0 ? milliseconds : 0);
    deadline_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait);
    std::this_thread::sleep_until(deadline_);
}

}  // namespace zelmor
