#include "draw/slurs.h"

#include <cmath>
#include <cstdlib>

namespace zelmor {

namespace {

bool validIndex(int i) { return i >= 0 && i < kElementSlots; }

bool usable(float v) { return std::isfinite(v); }
bool usableArc(const ArcCall& a) {
    return usable(a.cx) && usable(a.cy) && usable(a.radius) && usable(a.aspect) && a.radius > 0 &&
           a.aspect > 0;
}

QColor layerColour(int layer, const std::string& style) {
    if (style != "renkli") return Qt::black;
    switch (layer) {
        case 1:
            return QColor(0, 255, 0);
        case 2:
            return QColor(0, 0, 255);
        case 3:
            return QColor(192, 192, 192);
        case 4:
            return QColor(0, 255, 255);
        default:
            return Qt::black;
    }
}

// The pen of a curve at the context's scale (the output scale draws three times larger).
struct CurvePen {
    int lineWidth;
    float rise;    // the height difference between the ends that moves the crest to the far end
    float top;     // how near the canvas's top a crest may come
    float bottom;  // how far down a trough may reach
    float step;    // the distance of the thickening arcs
    int tieWidth;  // 1: the arc alone; 2 and 3: one and two thickening arcs
};

CurvePen curvePen(const DrawingContext& ctx) {
    const int hatve = ctx.state.hatve;
    const bool edit = hatve == kEditLineScale.hatve;
    return {edit ? 1 : 3,       static_cast<float>(edit ? 25 * hatve : 2 * 25 * hatve),
            edit ? 1.0f : 2.0f, static_cast<float>(edit ? 18 * hatve : 2 * 18 * hatve),
            edit ? 1.0f : 3.0f, edit ? ctx.score.Header.TieWidthScreen : ctx.score.Header.TieWidthPrint};
}

// A crest above the top (or a trough below the bottom) is lowered (raised) to it; the
// curvature follows the height.
void keepInsideCanvas(const CurvePen& pen, bool above, float cy, float r, float& h, float& c) {
    if (above) {
        if (static_cast<float>(cy - h) < pen.top) {
            h = cy - pen.top;
            c = h / r;
        }
    } else if (static_cast<float>(h + cy) > pen.bottom) {
        h = pen.bottom - cy;
        c = h / r;
    }
}

float radiusOf(float c, float r) { return c <= 1 ? r : c * r; }

// The arc, then for a wider tie setting the same arc one pen step higher and lower.
void addThickened(const CurvePen& pen, std::vector<ArcCall>& arcs, const ArcCall& arc, float height,
                  float halfWidth) {
    arcs.push_back(arc);
    ArcCall extra = arc;
    extra.aspect = (height + pen.step) / halfWidth;
    if (pen.tieWidth > 1) arcs.push_back(extra);
    extra.aspect = (height - pen.step) / halfWidth;
    if (pen.tieWidth > 2) arcs.push_back(extra);
}

// Ends at one height: one half ellipse over (or under) the middle. False when it has no size.
bool planLevelCurve(CurvePlan& plan, const CurvePen& pen, float x1, float x2, float y1, float c, float& hx,
                    float& hy) {
    plan.caseName = 'L';
    const float xm = (x1 + x2) / 2;
    const float r = x2 - xm;
    if (!(r > 0)) return false;
    float h = c * r;
    keepInsideCanvas(pen, plan.above, y1, r, h, c);
    const float R = radiusOf(c, r);
    std::vector<ArcCall> arcs;
    if (plan.above) {
        addThickened(pen, arcs, {xm, y1, R, 0.0001f, 3.1416f, c}, h, r);
        hx = x1 + r, hy = y1 - h;
    } else {
        addThickened(pen, arcs, {xm, y1, R, 3.1416f, 6.28f, c}, h, r);
        hx = x1 + r, hy = y1 + h;
    }
    if (!usableArc(arcs[0])) return false;
    plan.arcs.push_back(arcs[0]);
    plan.handleAfter = 1;
    for (std::size_t i = 1; i < arcs.size(); ++i)
        if (usableArc(arcs[i])) plan.arcs.push_back(arcs[i]);
    return true;
}

// Ends at two heights: two quarter ellipses meeting at a crest, which moves towards the
// higher end as the heights part, or at a trough, which moves towards the lower end.
// Cases A (rising, above), B (rising, below), D (falling, above) and E (falling, below).
// False when an arc has no size.
bool planSlopedCurve(CurvePlan& plan, const CurvePen& pen, float x1, float x2, float y1, float y2, float c,
                     float& hx, float& hy) {
    const bool above = plan.above;
    const float f = std::fabs(y1 - y2) / pen.rise + 0.5f;
    const float dy = y2 - y1;
    float xm, cy1, cy2;  // crest or trough x; centre y of the first and second arc
    float a1s, a1e, a2s, a2e;
    float r, r2;
    bool aspectIsHOverR = false;
    if (dy < 0 && above) {
        plan.caseName = 'A';
        xm = x1 + (x2 - x1) * f;
        r = x2 - xm, r2 = xm - x1, cy1 = y2, cy2 = y1;
        a1s = 0.0001f, a1e = 1.5708f, a2s = 1.5708f, a2e = 3.1416f;
        aspectIsHOverR = true;
    } else if (dy < 0) {
        plan.caseName = 'B';
        xm = x1 + (x2 - x1) * (1 - f);
        r = xm - x1, r2 = x2 - xm, cy1 = y1, cy2 = y2;
        a1s = 3.1416f, a1e = 4.7124f, a2s = 4.7124f, a2e = 6.220368f;
    } else if (above) {
        plan.caseName = 'D';
        xm = x2 - (x2 - x1) * f;
        r = xm - x1, r2 = x2 - xm, cy1 = y1, cy2 = y2;
        a1s = 1.5708f, a1e = 3.1416f, a2s = 0.001f, a2e = 1.5708f;
    } else {
        plan.caseName = 'E';
        xm = x2 - (x2 - x1) * (1 - f);
        r = x2 - xm, r2 = xm - x1, cy1 = y2, cy2 = y1;
        a1s = 4.7124f, a1e = 6.220368f, a2s = 3.1416f, a2e = 4.7124f;
    }
    // A crest or trough beyond an end gives an arc without size: no curve.
    if (!(r > 0) || !(r2 > 0)) return false;
    float h = c * r;
    keepInsideCanvas(pen, above, cy1, r, h, c);
    const float R = radiusOf(c, r);
    std::vector<ArcCall> first, second;
    addThickened(pen, first, {xm, cy1, R, a1s, a1e, aspectIsHOverR ? h / r : c}, h, r);

    const float h2 = std::fabs(y1 - y2) + R * c;
    const float k2 = h2 / r2;
    const float R2 = k2 <= 1 ? r2 : k2 * r2;
    if (k2 > 1) {
        // A second arc taller than wide is thickened by its radius, not its height.
        const float t = pen.step;
        second.push_back({xm, cy2, R2, a2s, a2e, k2});
        if (pen.tieWidth > 1) second.push_back({xm, cy2, R2 - t, a2s, a2e, (R2 - t) / r2});
        if (pen.tieWidth > 2) second.push_back({xm, cy2, R2 + t, a2s, a2e, (R2 + t) / r2});
    } else {
        addThickened(pen, second, {xm, cy2, R2, a2s, a2e, k2}, h2, r2);
    }
    switch (plan.caseName) {
        case 'A':
            hx = xm, hy = y1 - h2;
            break;
        case 'B':
            hx = x1 + r, hy = y1 + h;
            break;
        case 'D':
            hx = x1 + r, hy = y1 - h;
            break;
        default:
            hx = x1 + r2, hy = y2 + h;
            break;
    }
    if (!usableArc(first[0]) || !usableArc(second[0])) return false;
    for (const ArcCall& a : first)
        if (usableArc(a)) plan.arcs.push_back(a);
    plan.arcs.push_back(second[0]);
    plan.handleAfter = plan.arcs.size();
    for (std::size_t i = 1; i < second.size(); ++i)
        if (usableArc(second[i])) plan.arcs.push_back(second[i]);
    return true;
}

}  // namespace

CurvePlan planCurve(const DrawingContext& ctx, const LineRecord& line, float x1, float x2, int ilkses,
                    int sonses, float y1, float& yson, int ilkperde, int sonperde, int Katman, float c,
                    const std::string& renkdurumu) {
    CurvePlan plan;
    if (ilkperde == sonperde) yson = y1;
    const float y2 = yson;
    const CurvePen pen = curvePen(ctx);
    plan.lineWidth = pen.lineWidth;
    plan.colour = layerColour(Katman, renkdurumu);

    // The direction follows the stem of an end that is a note, or of the blank template.
    const bool firstNote = ilkperde < 31, lastNote = sonperde < 31;
    const int ref = firstNote ? ilkses : (lastNote ? sonses : 0);
    if (!validIndex(ref)) return plan;
    plan.above = stemDown(line.Elements[static_cast<std::size_t>(ref)]);

    float hx = 0, hy = 0;
    const bool planned = y2 - y1 == 0 ? planLevelCurve(plan, pen, x1, x2, y1, c, hx, hy)
                                      : planSlopedCurve(plan, pen, x1, x2, y1, y2, c, hx, hy);
    if (!planned || !usable(hx) || !usable(hy)) return plan;
    plan.handleX = hx, plan.handleY = hy;
    plan.valid = true;
    return plan;
}

void elipsçiz(DrawingContext& ctx, float& xilk, float& xson, std::int16_t& ilkses, std::int16_t& sonses,
              float& yilk, float& yson, std::uint8_t& ilkperde, std::uint8_t& sonperde, std::int16_t& Katman,
              float& bombelik, const std::string& renkdurumu) {
    const CurvePlan plan = planCurve(ctx, ctx.line(), xilk, xson, ilkses, sonses, yilk, yson, ilkperde,
                                     sonperde, Katman, bombelik, renkdurumu);
    Canvas& cv = ctx.lineCanvas();
    cv.setLineWidth(plan.lineWidth);
    if (!plan.valid) return;
    for (const ArcCall& a : plan.arcs) cv.arc(a.cx, a.cy, a.radius, plan.colour, a.start, a.end, a.aspect);
}

void storeCurveHandle(const DrawingContext& ctx, LineRecord& line, float xilk, float xson, int ilkses,
                      int sonses, float yilk, float yson, int ilkperde, int sonperde, int Katman,
                      float bombelik) {
    // The arguments as elipsçiz holds them.
    const std::int16_t first = static_cast<std::int16_t>(ilkses), last = static_cast<std::int16_t>(sonses);
    const std::int16_t layer = static_cast<std::int16_t>(Katman);
    const CurvePlan plan =
        planCurve(ctx, line, xilk, xson, first, last, yilk, yson, static_cast<std::uint8_t>(ilkperde),
                  static_cast<std::uint8_t>(sonperde), layer, bombelik, std::string());
    if (!plan.valid) return;
    const int hx = roundPixel(plan.handleX), hy = roundPixel(plan.handleY);
    if (hx >= -32768 && hx <= 32767 && hy >= -32768 && hy <= 32767)
        YayKoordinatYaz(ctx, line, static_cast<std::int16_t>(hx), static_cast<std::int16_t>(hy), first, last,
                        layer);
}

void YayKoordinatYaz(const DrawingContext& ctx, LineRecord& line, std::int16_t X, std::int16_t Y,
                     std::int16_t ilkses, std::int16_t sonses, std::int16_t Katman) {
    if (ctx.state.hatve == kZoomLineScale.hatve) return;
    auto& el = line.Elements;
    auto at = [&](int i) -> ElementRecord& { return el[static_cast<std::size_t>(i)]; };
    if (Katman >= 1 && Katman <= 4) {
        if (!validIndex(ilkses) || !validIndex(sonses)) return;
        at(ilkses).Slur[static_cast<std::size_t>(Katman - 1)].Handle = X;
        at(sonses).Slur[static_cast<std::size_t>(Katman - 1)].Handle = Y;
    } else if (Katman == 5) {
        if (!validIndex(ilkses) || !validIndex(ilkses + 2)) return;
        at(ilkses).Triplet.Handle = X;
        at(ilkses + 2).Triplet.Handle = Y;
    } else if (Katman == 6 || Katman == 7) {
        if (!validIndex(ilkses) || !validIndex(sonses)) return;
        at(ilkses).SlurContinuation.Handle = Y;
        at(sonses).SlurContinuation.Handle = Y;
    }
}

void TekYayCiz(DrawingContext& ctx, LineRecord& line, std::int16_t ilkEleman, std::int16_t SonEleman,
               std::int16_t kategori) {
    if (!validIndex(ilkEleman) || !validIndex(SonEleman)) return;
    const auto& el = line.Elements;
    const ElementRecord& first = el[static_cast<std::size_t>(ilkEleman)];
    const ElementRecord& last = el[static_cast<std::size_t>(SonEleman)];
    float c = 0;
    if (kategori >= 1 && kategori <= 4)
        c = last.Slur[static_cast<std::size_t>(kategori - 1)].Curvature;
    else if (kategori == 5)
        c = last.Triplet.Curve;
    else if (kategori == 6 || kategori == 7)
        c = first.SlurContinuation.Curvature;
    // The ends the line renderer gives the curve, each head at its own size.
    auto xOf = [](const ElementRecord& e) { return e.X + e.XShift; };
    auto head = [](const ElementRecord& e) { return headWidth(kEditLineScale, e); };
    const float W = static_cast<float>(ctx.Picture1.scaleWidth());
    float x1 = 0, x2 = 0;
    switch (kategori) {
        case 1:
        case 2:
        case 3:
        case 4:
            x1 = static_cast<float>(xOf(first) + head(first)), x2 = static_cast<float>(xOf(last));
            break;
        case 5:
            x1 = static_cast<float>(xOf(first) + head(first) - 4), x2 = static_cast<float>(xOf(last) + 4);
            break;
        case 6:
            x2 = static_cast<float>(xOf(last)), x1 = -x2;
            break;
        case 7:
            x1 = static_cast<float>(xOf(last) + head(last)), x2 = 2 * W - x1;
            break;
        default:
            break;
    }
    auto yOf = [](const ElementRecord& e) {
        return static_cast<float>(stemDown(e) ? 5 * e.Kind : 5 * e.Kind + 20);
    };
    float y1 = yOf(first), y2 = yOf(last);
    std::uint8_t k1 = first.Kind, k2 = last.Kind;
    std::int16_t a = ilkEleman, b = SonEleman, layer = kategori;
    // The curve follows the drag on the canvas, and its handle with it.
    storeCurveHandle(ctx, line, x1, x2, a, b, y1, y2, k1, k2, layer, c);
    const DrawnLine drawn(ctx, line);
    elipsçiz(ctx, x1, x2, a, b, y1, y2, k1, k2, layer, c, "");
}

float artışmiktarı(const DrawingContext& ctx, const LineRecord& line, std::int16_t ilkses,
                   std::int16_t sonses) {
    if (!validIndex(ilkses) || !validIndex(sonses)) return 0;
    const auto& el = line.Elements;
    const ElementRecord& first = el[static_cast<std::size_t>(ilkses)];
    const ElementRecord& last = el[static_cast<std::size_t>(sonses)];
    const int h = ctx.state.hatve;
    auto yOf = [&](const ElementRecord& e) {
        const int y = roundPixel(h / 2.0 * e.Kind + ctx.state.StaffOriginY - 3.5 * h);
        return stemDown(e) ? y - 5 : y + 5;
    };
    const float f = static_cast<float>(std::abs(yOf(first) - yOf(last))) / 300.0f + 0.5f;
    float x1 = static_cast<float>(first.X + first.XShift + headWidth(ctx.state.scale(), first));
    float x2 = static_cast<float>(last.X + last.XShift);
    if (ilkses == sonses) {
        const float W = static_cast<float>(ctx.Picture1.scaleWidth());
        if (first.SlurContinuation.Marker == 1) x1 = -x1;
        if (first.SlurContinuation.Marker == 2) x2 = static_cast<float>(roundPixel(W - x1 + W));
    }
    const float xm = (x2 - x1) * f + x1;
    const float d = x2 - xm;
    // Equal x values (or ends exactly 150 pixels apart in height) give no distance: no step.
    if (!(d != 0) || !std::isfinite(d)) return 0;
    const float step = 1.0f / d;
    return std::isfinite(step) ? step : 0;
}

}  // namespace zelmor
