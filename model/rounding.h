#pragma once

// The roundings that turn computed positions and sizes into whole numbers.

#include <cmath>

namespace zelmor {

// Nearest integer, halves to even (the default rounding mode). The result is wide enough
// for every caller; one that keeps a narrower number says so with its own cast.
inline long long roundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

// The same for a drawing coordinate. A damaged file's floats can lie far outside any
// canvas (or be NaN): they saturate well inside int's range, so later sums cannot
// overflow either.
inline int roundSaturated(double v) {
    constexpr double kLimit = 1 << 28;
    const double r = std::nearbyint(v);
    if (!(r > -kLimit)) return -static_cast<int>(kLimit);
    if (r > kLimit) return static_cast<int>(kLimit);
    return static_cast<int>(r);
}

}  // namespace zelmor
