#pragma once

// What the line renderers ask of the notation drawing primitives. Every call draws on
// the canvas that the drawing state's `hatve` chooses (10 the edit canvas, 20 the zoom
// canvas) and reads the line being drawn, its element `CurrentElementIndex` and the pen
// position the renderer has set, as the primitives themselves do. The renderers depend on
// this interface only, so tests can put a recording double in place of the primitives of
// draw/.

#include "model/records.h"

namespace zelmor {

class LinePrimitives {
  public:
    virtual ~LinePrimitives() = default;

    // `Temizle`: clears the target canvas and draws the empty staff with clef and end bar.
    virtual void temizle() = 0;
    // `FontBasSatır` (edit canvas, with the mark code `renk`) or `FontBasZum` (zoom
    // canvas; `renk` is not used): glyph `code` at the target's pen position.
    virtual void glyph(int code, int renk) = 0;
    // `RenkMarkala`: the red marks of an edited element (edit canvas only).
    virtual void renkMarkala(int fark, int yer) = 0;
    // `donanim` and `usul`: the key and usul signature of the current element.
    virtual void donanim() = 0;
    virtual void usul() = 0;
    // `ComputeKeySignatureWidth` (Kind 40) or `usuleni` (Kind 42): the width of signature
    // `e` of the line being laid out, stored in it.
    virtual void signatureWidth(ElementRecord& e) = 0;
    // `takitak2` / `takitak4`: the ornament of the current element.
    virtual void takitak() = 0;
    // `ifade_koy2` (factor 1) / `ifade_koy4` (factor 2): the line's expression texts.
    virtual void ifadeKoy(float factor) = 0;
    // `drawBeam`: a group's primary beam from stem end (x1, y1) to (x2, y2), `thickness`
    // thick, ANDed onto the target canvas `lift` above its higher end. The beam stays in
    // the scratch picture guruppenceresi, where the secondary beams are cut from.
    virtual void beam(int x1, int y1, int x2, int y2, int thickness, int lift) = 0;
    // `Form_3x.elipsçiz`: one slur, tie or triplet arc; layer 1..7; "renkli" when coloured.
    virtual void elipsciz(float x1, float x2, int first, int last, float y1, float y2, int firstKind,
                          int lastKind, int layer, float curvature, bool coloured) = 0;
};

}  // namespace zelmor
