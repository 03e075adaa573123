/*
 * Paints beam edges with smoothed grey levels and whole beams from two such edges.
 * forEachBeamPixel walks an edge column by column, takes each pixel's grey from beamCoverage and
 * hands it either to a list (smoothBeamPixels) or to the scratch canvas guruppenceresi
 * (DrawSmoothBeam). drawBeam clears and sizes that scratch, paints both edges, ANDs the result
 * onto the target and, while speed measures are on, keeps each scratch picture in a per-thread
 * cache for reuse.
 */
#include "draw/beams.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "draw/speed_measures.h"

namespace zelmor {

// Worked cases: u0 0.2 and u1 0.6 give (0.6 + 0.2) / 2 = 0.4, a trapezoid; u0 -0.5 and u1 0.5 give
// 0.25 / 2 = 0.125, a triangle.
float beamCoverage(float u0, float u1) {
    const float A = std::max(u0, u1), B = std::min(u0, u1);
    float C;
    if (B >= 1)
        C = 1;
    else if (B >= 0 && A > 1)
        C = (2 * A - 1 - B * B) / (2 * (A - B));
    else if (B < 0 && A > 1)
        C = (2 * A - 1) / (2 * (A - B));
    else if (B >= 0 && A > 0)
        C = (A + B) / 2;
    else if (B < 0 && A > 0)
        C = A * A / (2 * (A - B));
    else
        C = 0;
    // The clamp keeps float rounding in the formulas from leaving 0..1 before the grey is scaled.
    return std::clamp(C, 0.0f, 1.0f);
}

namespace {

// Hands every pixel an edge paints, in painting order, to `put(x, y, grey)`.
template <class Put>
void forEachBeamPixel(int t, int yön, int xilk, int yilk, int xson, int yson, int maxX, int maxY, Put put) {
    const int dx = xson - xilk;
    // A vertical edge has no slope; a reversed one paints nothing.
    if (dx <= 0) return;
    const bool down = yilk < yson;
    const int dy = down ? yson - yilk : yilk - yson;
    // y0 is the upper end, so rows j are counted down from it whichever way the edge slopes.
    const int y0 = down ? yilk : yson;
    const float m = static_cast<float>(dy) / static_cast<float>(dx);
    // L(x) is the edge's depth below y0 at column offset x; for (0,0) to (4,2), m is 0.5 and L(1)
    // is 0.5.
    auto L = [&](int x) {
        const float v = static_cast<float>(x) * m;
        return down ? v : static_cast<float>(dy) - v;
    };
    const float halfT = static_cast<float>(t) / 2.0f;
    // Column i is the cell between L(i - 1) and L(i), so the walk starts at 1; columns outside
    // 0..maxX are skipped.
    const int iFirst = std::max(1, -xilk), iLast = std::min(dx, maxX - xilk);
    for (int i = iFirst; i <= iLast; ++i) {
        const float Li = L(i), Lprev = L(i - 1);
        // Rows within half the thickness of the edge, clipped to 0..maxY; t 4 and Li 0.25 give
        // rows -2..2.
        int jLo = roundPixel(Li - halfT), jHi = roundPixel(Li + halfT);
        jLo = std::max(jLo, -y0);
        jHi = std::min(jHi, maxY - y0);
        for (int j = jLo; j <= jHi; ++j) {
            const float u0 = static_cast<float>(j) - Lprev;
            const float u1 = static_cast<float>(j) - Li;
            float C = beamCoverage(u0, u1);
            // A grey of C × 255 leaves the side below the line white; yön 1 turns it so that side
            // is dark instead.
            if (yön == 1) C = 1 - C;
            const int v = static_cast<int>(std::nearbyint(C * 255.0f));
            put(xilk + i, y0 + j, static_cast<std::uint8_t>(std::clamp(v, 0, 255)));
        }
    }
}

}  // namespace

std::vector<BeamPixel> smoothBeamPixels(int t, int yön, int xilk, int yilk, int xson, int yson, int maxX,
                                        int maxY) {
    std::vector<BeamPixel> out;
    forEachBeamPixel(t, yön, xilk, yilk, xson, yson, maxX, maxY, [&](int x, int y, std::uint8_t grey) {
        out.push_back({x, y, grey});
    });
    return out;
}

void DrawSmoothBeam(DrawingContext& ctx, std::int16_t t, std::int16_t yön, std::int16_t xilk,
                    std::int16_t yilk, std::int16_t xson, std::int16_t yson, std::uint8_t renk) {
    if (renk > 3) return;
    Canvas& c = ctx.guruppenceresi;
    QImage& image = c.image();
    if (image.isNull()) return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int w = image.width(), h = image.height();
    forEachBeamPixel(
        t, yön, xilk, yilk, xson, yson, c.width() - 1, c.height() - 1, [&](int x, int y, std::uint8_t v) {
            if (x < 0 || y < 0 || x >= w || y >= h) return;
            // The tint keeps one or two channels full, so v 0 becomes pure green or pure blue
            // rather than black.
            const QRgb colour = renk == 2 ? qRgb(v, 255, v) : renk == 3 ? qRgb(v, v, 255) : qRgb(v, v, v);
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
        });
}

namespace {

// A beam of the same thickness, run and rise paints the same scratch picture: this
// thread's pictures of the beams it drew.
struct BeamKey {
    // No position is stored: both edges start at column 0 of the scratch, so thickness, run, rise
    // and direction settle the picture.
    int t, dx, h;
    bool falls;
    bool operator==(const BeamKey&) const = default;
};
struct BeamKeyHash {
    std::size_t operator()(const BeamKey& k) const { return qHashMulti(0, k.t, k.dx, k.h, k.falls); }
};
using BeamPictures = std::unordered_map<BeamKey, QImage, BeamKeyHash>;
BeamPictures& beamPictures() {
    thread_local BeamPictures drawn;
    return drawn;
}

}  // namespace

std::size_t keptBeamPictures() { return beamPictures().size(); }
void forgetKeptBeamPictures() { beamPictures().clear(); }

void drawBeam(DrawingContext& ctx, Canvas& target, int x1, int y1, int x2, int y2, int t, int lift) {
    const int dx = x2 - x1;
    if (dx <= 0) return;
    const int h = std::abs(y2 - y1);
    // Larger than twice the target: only damaged positions give such a beam (see the
    // line renderer); its scratch picture would take gigabytes.
    if (dx + 15 > 2 * target.width() || h + t + 15 > 2 * target.height()) return;
    Canvas& g = ctx.guruppenceresi;
    g.setBackColor(Qt::white);
    BeamPictures& drawn = beamPictures();
    const bool keep = drawingSpeedMeasuresOn();
    // With keeping off the cache is emptied every call and never holds a picture.
    if (!keep) drawn.clear();
    const BeamKey key{t, dx, h, y1 < y2};
    if (const auto it = drawn.find(key); it != drawn.end()) {
        // The kept drawing becomes the scratch picture, at its size, without the scratch
        // being cleared first only to be covered.
        g.adoptImage(it->second);
        g.keepDrawingAsPicture();
        g.CurrentX = 0, g.CurrentY = 0;
        target.andBlit(g.image(), QRect(1, 1, dx, h + t), QPoint(x1, std::min(y1, y2) - lift));
        return;
    }
    g.removePicture();
    g.resize(dx + 15, h + t + 15);
    // Saturates rather than wraps values beyond the 16-bit range DrawSmoothBeam takes.
    auto s = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    if (y1 < y2) {
        DrawSmoothBeam(ctx, s(t), 1, 0, 0, s(dx), s(h), 0);
        // The yön 2 edge lies t rows below the yön 1 edge, so the band between them comes out
        // dark.
        DrawSmoothBeam(ctx, s(t), 2, 0, s(t), s(dx), s(h + t), 0);
    } else {
        DrawSmoothBeam(ctx, s(t), 1, 0, s(h), s(dx), 0, 0);
        DrawSmoothBeam(ctx, s(t), 2, 0, s(h + t), s(dx), s(t), 0);
    }
    g.keepDrawingAsPicture();
    if (keep) {
        // Past 256 kept pictures the whole cache is dropped before the new one is added.
        if (drawn.size() > 256) drawn.clear();
        drawn.emplace(key, *g.picture());
    }
    // The copy starts at column 1 because the edge walk never paints column 0.
    target.andBlit(g.image(), QRect(1, 1, dx, h + t), QPoint(x1, std::min(y1, y2) - lift));
}

}  // namespace zelmor
