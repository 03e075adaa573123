#pragma once

// Slurs, ties, curved triplet brackets and half slurs: each curve is one or two elliptic
// arcs through its ends and a crest or trough whose height follows the curvature,
// thickened by concentric arcs and kept inside the canvas. At edit scale the curve's drag
// handle is stored in the element records.

#include <QColor>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/drawing_context.h"

namespace zelmor {

// One arc call on the canvas.
struct ArcCall {
    float cx, cy, radius, start, end, aspect;
    bool operator==(const ArcCall&) const = default;
};

// The arcs of one curve in drawing order; the handle is stored after `handleAfter` arcs.
struct CurvePlan {
    bool valid = false;  // false: nothing is drawn and nothing stored
    char caseName = 0;   // 'A', 'B', 'L', 'D', 'E'
    bool above = false;  // crest (true) or trough
    std::vector<ArcCall> arcs;
    std::size_t handleAfter = 0;
    float handleX = 0, handleY = 0;
    QColor colour = Qt::black;
    int lineWidth = 1;
};

// The plan of elipsçiz for these arguments with the context's scale and line; `yson` is
// replaced by `yilk` when the two kinds are equal, as elipsçiz does to its caller.
CurvePlan planCurve(const DrawingContext& ctx, float xilk, float xson, int ilkses, int sonses, float yilk,
                    float& yson, int ilkperde, int sonperde, int Katman, float bombelik,
                    const std::string& renkdurumu);

// elipsçiz: draws one curve on the canvas that hatve selects and, at edit scale, stores
// its handle. A curve whose arcs would have no size (ends at one x, a crest or trough
// beyond the far end, a curvature of 0) is neither drawn nor stored; a thickening arc
// that would have no height is left out.
void elipsçiz(DrawingContext& ctx, float& xilk, float& xson, std::int16_t& ilkses, std::int16_t& sonses,
              float& yilk, float& yson, std::uint8_t& ilkperde, std::uint8_t& sonperde, std::int16_t& Katman,
              float& bombelik, const std::string& renkdurumu);

// YayKoordinatYaz: stores a handle position in the element records (not at hatve 20).
// Indexes outside 0..61 store nothing.
void YayKoordinatYaz(DrawingContext& ctx, std::int16_t X, std::int16_t Y, std::int16_t ilkses,
                     std::int16_t sonses, std::int16_t Katman);

// TekYayCiz: redraws one curve of CurrentLine on the edit canvas from the element data.
void TekYayCiz(DrawingContext& ctx, std::int16_t ilkEleman, std::int16_t SonEleman, std::int16_t kategori);

// artışmiktarı: the change of curvature per pixel of handle movement; 0 where the
// estimate has no size (both x equal) or the indexes name no element.
float artışmiktarı(DrawingContext& ctx, std::int16_t ilkses, std::int16_t sonses);

}  // namespace zelmor
