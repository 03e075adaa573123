#pragma once

// Slurs, ties, curved triplet brackets and half slurs: each curve is one or two elliptic
// arcs through its ends and a crest or trough whose height follows the curvature,
// thickened by concentric arcs and kept inside the canvas. The curve's drag handle is the
// edit-scale layout's: stored in the element records of the line laid out, never by a
// drawing.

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

// The plan of elipsçiz for these arguments with the context's scale, for a curve of
// `line`; `yson` is replaced by `yilk` when the two kinds are equal, as elipsçiz does to
// its caller.
CurvePlan planCurve(const DrawingContext& ctx, const LineRecord& line, float xilk, float xson, int ilkses,
                    int sonses, float yilk, float& yson, int ilkperde, int sonperde, int Katman,
                    float bombelik, const std::string& renkdurumu);

// elipsçiz: draws one curve of the line being drawn on the canvas that hatve selects. A
// curve whose arcs would have no size (ends at one x, a crest or trough beyond the far
// end, a curvature of 0) is not drawn; a thickening arc that would have no height is left
// out.
void elipsçiz(DrawingContext& ctx, float& xilk, float& xson, std::int16_t& ilkses, std::int16_t& sonses,
              float& yilk, float& yson, std::uint8_t& ilkperde, std::uint8_t& sonperde, std::int16_t& Katman,
              float& bombelik, const std::string& renkdurumu);

// The handle of the curve of `line` that elipsçiz draws with these arguments, stored in
// `line` where the curve's crest or trough lies; nothing for a curve elipsçiz would not
// draw, and nothing at zoom scale.
void storeCurveHandle(const DrawingContext& ctx, LineRecord& line, float xilk, float xson, int ilkses,
                      int sonses, float yilk, float yson, int ilkperde, int sonperde, int Katman,
                      float bombelik);

// YayKoordinatYaz: stores a handle position in the element records of `line` (not at
// hatve 20). Indexes outside 0..61 store nothing.
void YayKoordinatYaz(const DrawingContext& ctx, LineRecord& line, std::int16_t X, std::int16_t Y,
                     std::int16_t ilkses, std::int16_t sonses, std::int16_t Katman);

// TekYayCiz: redraws one curve of `line`, the edited line, on the edit canvas from the
// element data, and stores its handle there.
void TekYayCiz(DrawingContext& ctx, LineRecord& line, std::int16_t ilkEleman, std::int16_t SonEleman,
               std::int16_t kategori);

// artışmiktarı: the change of curvature per pixel of handle movement on a curve of `line`;
// 0 where the estimate has no size (both x equal) or the indexes name no element.
float artışmiktarı(const DrawingContext& ctx, const LineRecord& line, std::int16_t ilkses,
                   std::int16_t sonses);

}  // namespace zelmor
