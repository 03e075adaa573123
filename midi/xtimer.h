#pragma once

// A stopwatch on the monotonic clock, in milliseconds, with a calibration that takes off
// the cost of reading the clock twice.

#include <cstdint>

namespace zelmor {

class xTimer {
  public:
    xTimer();
    void Calibrieren();
    void Halt();
    void Start();
    double RunTime() const;

  private:
    std::int64_t start_ = 0, stop_ = 0, frequency_ = 0;
    double overheadMs_ = 0;
};

// A 64-bit count given as two 32-bit halves, each read as unsigned.
double LargeIntToDouble(std::int32_t low, std::int32_t high);

}  // namespace zelmor
