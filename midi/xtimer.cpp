/*
 * Times intervals in milliseconds on steady_clock: Start and Halt store raw counts, and RunTime
 * divides their difference by the counts per second, less the overhead Calibrieren measured from
 * two reads in a row. Calibrieren overwrites both counts, so it comes before Start.
 */
#include "midi/xtimer.h"

#include <chrono>

namespace zelmor {
namespace {
std::int64_t counter() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
}  // namespace

// Counts per second: a nanosecond period gives 1,000,000,000.
xTimer::xTimer()
    : frequency_(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num) {}

void xTimer::Calibrieren() {
    start_ = counter();
    stop_ = counter();
    overheadMs_ = static_cast<double>(stop_ - start_) / static_cast<double>(frequency_) * 1000;
}

void xTimer::Halt() { stop_ = counter(); }
void xTimer::Start() { start_ = counter(); }

double xTimer::RunTime() const {
    const auto half = [](std::int64_t v, int shift) { return static_cast<std::int32_t>(v >> shift); };
    const double start = LargeIntToDouble(half(start_, 0), half(start_, 32));
    const double stop = LargeIntToDouble(half(stop_, 0), half(stop_, 32));
    return (stop - start) / static_cast<double>(frequency_) * 1000 - overheadMs_;
}

double LargeIntToDouble(std::int32_t low, std::int32_t high) {
    // A negative half is read as unsigned: −1 becomes 4,294,967,295.
    const double l = low < 0 ? low + 4294967296.0 : low;
    const double h = high < 0 ? high + 4294967296.0 : high;
    return h * 4294967296.0 + l;
}

}  // namespace zelmor
