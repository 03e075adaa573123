/*
 * DrawPrimitives is the LinePrimitives used outside tests. It holds a reference to one
 * DrawingContext and forwards every virtual to it, so each call acts on whatever canvas and state
 * that context holds at the time.
 */
#pragma once

// The line renderers' primitives bound to the drawing procedures of draw/.

#include "draw/drawing_context.h"
#include "render/line_primitives.h"

namespace zelmor {

class DrawPrimitives : public LinePrimitives {
  public:
    explicit DrawPrimitives(DrawingContext& ctx) : ctx_(ctx) {}

    void temizle() override;
    void glyph(int code, int renk) override;
    void renkMarkala(int fark, int yer) override;
    void donanim() override;
    void usul() override;
    void signatureWidth(ElementRecord& e) override;
    void takitak() override;
    void ifadeKoy(float factor) override;
    void beam(int x1, int y1, int x2, int y2, int thickness, int lift) override;
    void elipsciz(float x1, float x2, int first, int last, float y1, float y2, int firstKind, int lastKind,
                  int layer, float curvature, bool coloured) override;

  private:
    // Not owned: the context must outlive this object.
    DrawingContext& ctx_;
};

}  // namespace zelmor
