// The circle and the arc: an ellipse walked in small angle steps, a pen dot on each.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#include "draw/canvas.h"
#include "draw/speed_measures.h"

namespace zelmor {

namespace {

bool semiAxes(double radius, double aspect, double& a, double& b) {
    if (!std::isfinite(radius) || !std::isfinite(aspect) || radius <= 0 || aspect <= 0) return false;
    if (aspect <= 1) {
        a = radius;
        b = radius * aspect;
    } else {
        b = radius;
        a = radius / aspect;
    }
    return std::isfinite(a) && std::isfinite(b) && a > 0 && b > 0;
}

// An arc is walked in blocks of 32 steps. A block's points are
//   (cx + ac cos(j delta) - as sin(j delta), cy - bs cos(j delta) - bc sin(j delta)),
// j < 32, with (ac, as, bc, bs) = (a cos t, a sin t, b cos t, b sin t) at the block's
// first angle t: independent sums, each within a few units of the last place of the
// point the exact angle gives.
constexpr int kArcBlock = 32;
using ArcLanes = double __attribute__((vector_size(32)));
using ArcLaneBits = long long __attribute__((vector_size(32)));
using ArcLaneInts = int __attribute__((vector_size(16)));
using ArcLaneIndices = unsigned __attribute__((vector_size(16)));
constexpr int kArcLanes = 4;

// cos(j delta) and sin(j delta), j < 32, and the turn of a whole block.
struct ArcTurns {
    double delta = std::numeric_limits<double>::quiet_NaN();
    alignas(32) double cosines[kArcBlock];
    alignas(32) double sines[kArcBlock];
    double blockCos, blockSin;  // cos(32 delta), sin(32 delta)
};

struct ArcBlockPixels {
    ArcLaneInts x[kArcBlock / kArcLanes], y[kArcBlock / kArcLanes];
    ArcLaneIndices at[kArcBlock / kArcLanes];  // y × stride + x, for pixels inside
};

// Rounds the block's points to pixels, halves to even; true when one of them lies
// within a hair of a pixel's edge, where the sums' last-place errors might round it the
// other way. The coordinates stay below 1e8: adding 1.5 × 2^52 rounds them to integers.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
bool roundArcBlock(const ArcTurns& turns, double cx, double cy, double ac, double as, double bc, double bs,
                   unsigned stride, ArcBlockPixels& out) {
    constexpr double kEdge = 0.5 - 1e-6;
    constexpr double kRound = 0x1.8p52;
    const ArcLaneBits magnitude = ArcLaneBits{} + 0x7fffffffffffffffLL;
    ArcLaneBits near{};
    for (int q = 0; q < kArcBlock / kArcLanes; ++q) {
        ArcLanes c, s;
        std::memcpy(&c, turns.cosines + q * kArcLanes, sizeof c);
        std::memcpy(&s, turns.sines + q * kArcLanes, sizeof s);
        const ArcLanes x = cx + (ac * c - as * s);
        const ArcLanes y = cy - (bs * c + bc * s);
        const ArcLanes rx = (x + kRound) - kRound, ry = (y + kRound) - kRound;
        const ArcLaneBits dx = reinterpret_cast<ArcLaneBits>(x - rx) & magnitude;
        const ArcLaneBits dy = reinterpret_cast<ArcLaneBits>(y - ry) & magnitude;
        near |= (reinterpret_cast<ArcLanes>(dx) > kEdge) | (reinterpret_cast<ArcLanes>(dy) > kEdge);
        out.x[q] = __builtin_convertvector(rx, ArcLaneInts);
        out.y[q] = __builtin_convertvector(ry, ArcLaneInts);
        out.at[q] =
            reinterpret_cast<ArcLaneIndices>(out.y[q]) * stride + reinterpret_cast<ArcLaneIndices>(out.x[q]);
    }
    return (near[0] | near[1] | near[2] | near[3]) != 0;
}

// The turns of one arc. Powers of one turn by doubling: each entry is a product of a
// few levels, within a few units of the last place, far below the hair, and the
// products of a level are independent of each other.
const ArcTurns& arcTurns(double delta) {
    // Arcs come in pairs of the same step (a curve and its thickening): the last
    // turns made are kept.
    thread_local ArcTurns last;
    if (last.delta == delta && drawingSpeedMeasuresOn()) return last;
    double* tc = last.cosines;
    double* ts = last.sines;
    tc[0] = 1, ts[0] = 0, tc[1] = std::cos(delta), ts[1] = std::sin(delta);
    for (int have = 2; have < kArcBlock; have *= 2) {
        const double ch = tc[have / 2], sh = ts[have / 2];
        tc[have] = ch * ch - sh * sh, ts[have] = 2 * sh * ch;
        for (int j = 1; j < have; ++j) {
            tc[have + j] = tc[j] * tc[have] - ts[j] * ts[have];
            ts[have + j] = ts[j] * tc[have] + tc[j] * ts[have];
        }
    }
    const double ch = tc[kArcBlock / 2], sh = ts[kArcBlock / 2];
    last.blockCos = ch * ch - sh * sh, last.blockSin = 2 * sh * ch;
    last.delta = delta;
    return last;
}

// A w × w pen dot on every pixel of a block that lies wholly inside, written straight.
template <int W>
void stampArcBlock(QRgb* bits, qsizetype stride, const ArcBlockPixels& block, unsigned last, QRgb c) {
    static_assert(W >= 2 && W <= 4);
    constexpr int kLow = -(W / 2);
    const std::uint64_t pair = static_cast<std::uint64_t>(c) << 32 | c;
    for (int q = 0; q < kArcBlock / kArcLanes; ++q)
        for (int l = 0; l < kArcLanes; ++l) {
            const unsigned at = block.at[q][l];
            if (at == last) continue;  // the same pixel as the step before
            last = at;
            QRgb* p = bits + at + kLow * stride + kLow;
            for (int dy = 0; dy < W; ++dy, p += stride) {
                // Two pixels a store.
                std::memcpy(p, &pair, sizeof pair);
                if constexpr (W == 3) p[2] = c;
                if constexpr (W == 4) std::memcpy(p + 2, &pair, sizeof pair);
            }
        }
}

// The arc's semi-axes turned to a block's first angle: a·cos, a·sin, b·cos, b·sin.
struct BlockTurn {
    double ac, as, bc, bs;
};

// Every point of a block that lies within two hairs of a pixel's edge, by the block's sums
// taken one at a time, is computed from sin and cos of its own angle, so that it rounds to
// the pixel the exact angle gives.
template <class AngleOf>
void takeEdgePointsExactly(const ArcTurns& fine, double cx, double cy, double a, double b,
                           const BlockTurn& turn, int count, AngleOf angleOf, qsizetype stride,
                           ArcBlockPixels& block) {
    for (int j = 0; j < count; ++j) {
        const double c1 = fine.cosines[j], s1 = fine.sines[j];
        const double vx = cx + (turn.ac * c1 - turn.as * s1), vy = cy - (turn.bs * c1 + turn.bc * s1);
        constexpr double kWideEdge = 0.5 - 2e-6;
        if (std::fabs(vx - roundHalfEvenFast(vx)) <= kWideEdge &&
            std::fabs(vy - roundHalfEvenFast(vy)) <= kWideEdge)
            continue;
        const double t = angleOf(j);
        const int x = static_cast<int>(roundHalfEvenFast(cx + a * std::cos(t)));
        const int y = static_cast<int>(roundHalfEvenFast(cy - b * std::sin(t)));
        block.x[j / kArcLanes][j % kArcLanes] = x;
        block.y[j / kArcLanes][j % kArcLanes] = y;
        block.at[j / kArcLanes][j % kArcLanes] = static_cast<unsigned>(y * stride + x);
    }
}

// One pen dot at each point of a block lying wholly inside the picture; a pixel painted
// twice is the same pixel, so the dots are written straight.
void paintInsideArcBlock(QRgb* bits, qsizetype stride, int width, const ArcBlockPixels& block,
                         unsigned lastAt, QRgb c) {
    switch (width) {
        case 1:
            for (int q = 0; q < kArcBlock / kArcLanes; ++q)
                for (int l = 0; l < kArcLanes; ++l) bits[block.at[q][l]] = c;
            break;
        case 2:
            stampArcBlock<2>(bits, stride, block, lastAt, c);
            break;
        case 3:
            stampArcBlock<3>(bits, stride, block, lastAt, c);
            break;
        default:
            stampArcBlock<4>(bits, stride, block, lastAt, c);
            break;
    }
}

// The walk by blocks is for what a picture holds. A huge radius, a far-off centre, a step
// longer than half a pixel (`reach`), or angles so large that their last place moves a
// point by more than a small part of the hair take sin and cos at every step.
bool walksStepByStep(double cx, double cy, double a, double b, double reach, double angleReach) {
    return std::max(a, b) >= 1.0e5 || std::fabs(cx) + a >= 1.0e8 || std::fabs(cy) + b >= 1.0e8 ||
           reach >= 0.5 || angleReach >= 1.0e7;
}

}  // namespace

void Canvas::circle(float cx, float cy, float radius, QColor c, float aspect) {
    double a, b;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !semiAxes(radius, aspect, a, b)) return;
    if (fillStyle_ == FillStyle::Solid) {
        const QRgb f = fillColor_.rgb() | 0xff000000u;
        const Raster r = raster();
        const int x0 = std::max(0, static_cast<int>(std::floor(cx - a)));
        const int x1 = std::min(r.w - 1, static_cast<int>(std::ceil(cx + a)));
        const int y0 = std::max(0, static_cast<int>(std::floor(cy - b)));
        const int y1 = std::min(r.h - 1, static_cast<int>(std::ceil(cy + b)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double u = (x - cx) / a, v = (y - cy) / b;
                if (u * u + v * v <= 1.0 + 1e-9) r.plot(x, y, f);
            }
    }
    arc(cx, cy, radius, c, 0.0f, static_cast<float>(2 * std::numbers::pi), aspect);
}

// The points are found in blocks of 32 steps (roundArcBlock), from the arc's point at a
// run's start, taken from sin and cos, turned on one block at a time (32 turns at most, each
// within a few units of the last place) and then by each step of the block from a small
// table of turns (arcTurns). A point that lands within a hair of a pixel's edge is computed
// from sin and cos itself, so every point rounds to the pixel the exact angle gives. Far
// outside the image, the steps that cannot come back within reach of it paint nothing and
// are passed over.
void Canvas::arc(float cx, float cy, float radius, QColor c, float start, float end, float aspect) {
    double a, b;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(start) || !std::isfinite(end) ||
        !semiAxes(radius, aspect, a, b)) {
        return;
    }
    double s = start, e = end;
    if (e < s) e += 2 * std::numbers::pi;
    const double span = e - s;
    const double steps = std::ceil(span * std::max(a, b) * 4.0);
    const long long n = static_cast<long long>(std::clamp(steps, 1.0, 4.0e6));
    const QRgb k = c.rgb() | 0xff000000u;
    const Raster r = raster();
    auto angle = [&](long long i) { return s + span * static_cast<double>(i) / static_cast<double>(n); };
    int lastX = 0, lastY = 0;
    bool have = false;
    auto put = [&](int x, int y) {
        if (have && x == lastX && y == lastY) return;
        if (have && (std::abs(x - lastX) > 1 || std::abs(y - lastY) > 1))
            thinLine(lastX, lastY, x, y, k);
        else
            stamp(r, x, y, k);
        lastX = x, lastY = y, have = true;
    };
    const double delta = span / static_cast<double>(n);
    // A point moves at most `reach` pixels a step.
    const double reach = std::max(a, b) * std::fabs(delta) * 1.001 + 1e-9;
    if (walksStepByStep(cx, cy, a, b, reach, (std::fabs(s) + span) * std::max(a, b))) {
        for (long long i = 0; i <= n; ++i) {
            const double t = angle(i);
            put(roundPixel(cx + a * std::cos(t)), roundPixel(cy - b * std::sin(t)));
        }
        moveTo(cx, cy);
        return;
    }
    constexpr int kBlock = kArcBlock;
    constexpr int kRun = kBlock * kBlock;  // steps between two sin and cos of the arc's own
    const ArcTurns& fine = arcTurns(delta);
    const double margin = lineWidth_ + 2.0;
    const double right = r.w - 1 + margin, bottom = r.h - 1 + margin;
    // How far a point lies outside the image with the pen's reach around it.
    auto outside = [&](double vx, double vy) {
        return std::max(std::max(-margin - vx, vx - right), std::max(-margin - vy, vy - bottom));
    };
    const bool thin = lineWidth_ <= 1;
    const double blockReach = reach * kBlock;
    ArcBlockPixels block;
    for (long long i = 0; i <= n;) {
        const double t0 = angle(i);
        const double cs = std::cos(t0), ss = std::sin(t0);
        const double out = outside(cx + a * cs, cy - b * ss);
        if (out > 2 * reach) {
            // Steps i .. j stay outside; the walk goes on after point j.
            i += static_cast<long long>(std::min(out / reach, 4.0e6)) + 1;
            have = false;
            continue;
        }
        const long long runEnd = std::min(n + 1, i + kRun);
        double c0 = cs, s0 = ss;  // cos and sin of the block's first angle
        auto nextBlock = [&] {
            i += kBlock;
            const double c = c0 * fine.blockCos - s0 * fine.blockSin;
            s0 = s0 * fine.blockCos + c0 * fine.blockSin;
            c0 = c;
        };
        for (; i < runEnd; nextBlock()) {
            const double ac = a * c0, as = a * s0, bc = b * c0, bs = b * s0;
            const double x0 = cx + ac, y0 = cy - bs;
            if (outside(x0, y0) > blockReach) {
                have = false;  // no point of the block comes near, and none draws a line to it
                continue;
            }
            const int count = static_cast<int>(std::min<long long>(kBlock, runEnd - i));
            // Every point of the block rounds to a pixel whose pen dot lies inside.
            const bool inside = count == kBlock && std::min(std::min(x0, r.w - 1 - x0),
                                                            std::min(y0, r.h - 1 - y0)) > blockReach + margin;
            auto px = [&](int j) -> int { return block.x[j / kArcLanes][j % kArcLanes]; };
            auto py = [&](int j) -> int { return block.y[j / kArcLanes][j % kArcLanes]; };
            if (roundArcBlock(fine, cx, cy, ac, as, bc, bs, static_cast<unsigned>(r.stride), block)) {
                // Some point lies within a hair of a pixel's edge.
                const BlockTurn turn{ac, as, bc, bs};
                takeEdgePointsExactly(
                    fine, cx, cy, a, b, turn, count, [&](int j) { return angle(i + j); }, r.stride, block);
            }
            if (inside && lineWidth_ <= 4) {
                const unsigned lastAt = have ? static_cast<unsigned>(lastY * r.stride + lastX) : ~0u;
                paintInsideArcBlock(r.bits, r.stride, lineWidth_, block, lastAt, k);
                lastX = px(kBlock - 1), lastY = py(kBlock - 1), have = true;
            } else if (thin) {
                for (int j = 0; j < count; ++j) r.plot(px(j), py(j), k);
            } else {
                for (int j = 0; j < count; ++j) put(px(j), py(j));
            }
        }
    }
    moveTo(cx, cy);
}

}  // namespace zelmor
