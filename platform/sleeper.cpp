/*
 * Sleeps until a deadline that each call moves forward, so time spent between calls is taken off
 * the next wait.
 */
#include "platform/sleeper.h"

namespace zelmor {

void ClockSleeper::Sleep(double milliseconds) {
    const auto now = clock_->now();
    if (!scheduled_ || now - deadline_ > slack_) deadline_ = now;
    scheduled_ = true;
    // A negative request adds nothing, yet a deadline still ahead is waited out.
    const std::chrono::duration<double, std::milli> wait(milliseconds > 0 ? milliseconds : 0);
    deadline_ += std::chrono::duration_cast<SinkClock::time_point::duration>(wait);
    // The clock may wake its sleeper early.
    while (clock_->now() < deadline_) clock_->sleepUntil(deadline_);
}

}  // namespace zelmor
