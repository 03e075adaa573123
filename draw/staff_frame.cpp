/*
 * Draws the empty staff of the line being drawn: five lines hatve apart from StaffOriginY, a clef
 * only at the edit or zoom scale, and the closing bar that EndBar selects.
 */
#include "draw/staff_frame.h"

#include "draw/glyph_blits.h"

namespace zelmor {

void Temizle(DrawingContext& ctx) {
    DrawingState& st = ctx.state;
    const int h = st.hatve;
    const bool edit = h == kEditLineScale.hatve;
    const int S = st.StaffOriginY;
    const int W = st.CanvasWidth;
    Canvas& c = ctx.lineCanvas();

    c.setLineWidth(edit ? 1 : 2);
    c.removePicture();
    c.setForeColor(Qt::black);

    // The staff spans 4h rows below StaffOriginY, the height every bar below reuses.
    for (int k = 0; k <= 4; ++k) c.line(0, S + k * h, W, S + k * h);

    if (edit) {
        c.setFontSize(30);
        c.CurrentX = 5;
        st.Beden = 30;
        // The clef's y is S - 1.75 × font size + 3h: at size 30, that is S - 52.5 + 3h.
        c.CurrentY = static_cast<float>(S - 1.75 * c.fontSize() + 3 * h);
        FontBasSatır(ctx, 65, 0);
    } else if (h == kZoomLineScale.hatve) {
        c.setFontSize(60);
        c.CurrentX = 5;
        st.Beden = 60;
        c.CurrentY = static_cast<float>(S - 1.75 * c.fontSize() + 3 * h);
        FontBasZum(ctx, 65);
    }

    // The closing bar: a rectangle the height of the staff, in the canvas's line width.
    const int near = edit ? 2 : 1;  // the single bar's left edge is W - near
    auto bar = [&](float x1, float x2) { c.box(x1, S, x2, S + 4 * h); };
    const int endBar = ctx.line().EndBar;
    switch (endBar) {
        case 1:
            bar(W - near, W - near + 1);
            break;
        case 2: {
            // Case 2's thin bar stands 7 pixels from the edge at edit scale, else 14; ElementDrawX
            // keeps its x.
            const int x0 = W - (edit ? 7 : 14);
            st.ElementDrawX = static_cast<std::int16_t>(x0);
            bar(x0, x0 + 1);
            bar(W - near, W - near + 1);
            break;
        }
        case 3:
            // Four boxes, each half a spacing tall, one starting at each staff line but the last.
            for (int k = 0; k <= 3; ++k) c.box(W - near, S + k * h, W - near + 1, S + k * h + h / 2.0f);
            break;
        case 4:
        case 5: {
            // These bars begin 1.5h from the edge: a thin one at x0 + h/2, and a thick one from x0
            // + h that reaches about W.
            const int x0 = roundPixel(W - 1.5 * h);
            st.ElementDrawX = static_cast<std::int16_t>(x0);
            c.setFillStyle(FillStyle::Solid);
            if (endBar == 5) {
                const float radius = edit ? 2.0f : (h == kZoomLineScale.hatve ? 4.0f : 0.0f);
                c.circle(x0, S + 1.5f * h, radius, c.foreColor());
                c.circle(x0, S + 2.5f * h, radius, c.foreColor());
            }
            bar(x0 + h / 2.0f, x0 + h / 2.0f + 1);
            bar(x0 + h, x0 + 1.5f * h);
            break;
        }
        default:
            break;
    }
}

}  // namespace zelmor
