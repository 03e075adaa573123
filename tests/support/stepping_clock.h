#pragma once

// A clock for the sound and MIDI code that moves only when it is waited on, or when the
// test moves it (standing for work done between two waits): a wait takes no real time, and
// a schedule is seen to the nanosecond however busy the machine is. For one thread at a
// time.

#include <algorithm>
#include <chrono>

#include "platform/audio_output.h"

namespace zelmor {

class SteppingClock : public SinkClock {
  public:
    time_point now() const override { return t_; }
    void sleepUntil(time_point t) override { t_ = std::max(t_, t); }
    void advance(std::chrono::duration<double, std::milli> d) {
        t_ += std::chrono::duration_cast<time_point::duration>(d);
    }
    // How far it has moved since it began.
    std::chrono::duration<double, std::milli> elapsed() const { return t_ - time_point{}; }

  private:
    time_point t_{};
};

}  // namespace zelmor
