#pragma once

// Blocking waits of the UI thread go through this interface so tests record them
// instead of waiting.

#include <chrono>
#include <memory>

#include "platform/audio_output.h"

namespace zelmor {

class Sleeper {
  public:
    virtual ~Sleeper() = default;
    // Fractions of a millisecond count: a tick's length is rarely a whole number of them.
    virtual void Sleep(double milliseconds) = 0;
    // A new run of waits begins: nothing before it is owed to it.
    virtual void restart() {}
};

// Waits on a clock, the steady clock unless a test gives one it moves itself. Consecutive
// waits are kept on one running schedule: time spent between two waits (sending,
// processing events) is taken off the next wait, so a sequence of waits does not drift. A
// caller that fell behind by more than `slack` starts a new schedule from now instead of
// rushing to catch up.
class ClockSleeper : public Sleeper {
  public:
    explicit ClockSleeper(std::chrono::milliseconds slack = std::chrono::milliseconds(250),
                          std::shared_ptr<SinkClock> clock = steadySinkClock())
        : slack_(slack), clock_(std::move(clock)) {}
    void Sleep(double milliseconds) override;
    void restart() override { scheduled_ = false; }

  private:
    std::chrono::milliseconds slack_;
    std::shared_ptr<SinkClock> clock_;
    SinkClock::time_point deadline_{};
    bool scheduled_ = false;
};

}  // namespace zelmor
