#pragma once

// The drawing state of the main window: what one drawing pass shares with the primitives
// it calls. The main window and the line renderers hold one instance; the primitives take
// it by reference. What belongs to one element (its head width, its ledger-line overhang,
// its dot) is read from that element where it is drawn, never from here: a value an
// element left behind would otherwise reach whatever the pass draws after it.

#include <cstdint>

#include "draw/line_scale.h"
#include "draw/picture_sizes.h"
#include "model/rounding.h"

namespace zelmor {

struct DrawingState {
    // Drawing unit: 10 while the edit canvas is drawn, 20 for the zoom canvas; it
    // chooses the target canvas of every primitive that serves both scales.
    std::uint8_t hatve = 10;
    std::int32_t StaffOriginY = 60;               // y of the top staff line, 6 × hatve
    std::int16_t KeySigStep = 10;                 // x step between key-signature accidentals
    std::int16_t CanvasWidth = kEditCanvasWidth;  // width over which the staff is drawn
    std::int16_t ZoomSymbolSize = 60;
    // The element a primitive draws (a glyph, a key or usul signature, an ornament), set
    // before the primitive is called and read by it alone.
    std::int16_t ElementDrawX = 0;  // x of the element being drawn
    std::int16_t ElementDrawY = 0;  // y of the accidental being drawn
    std::int16_t CurrentElementIndex = 0;
    // Glyph size selector of the glyph copies: 60 large, 30 medium, 15 small; 0 = not set yet.
    std::int16_t Beden = 0;
    // The ornament glyph that follows the mouse while an ornament is placed.
    std::int16_t GezenTakı = 0;

    // The units of a scale, as each line drawing sets them before it draws.
    void setScale(const LineScale& sc) {
        hatve = static_cast<std::uint8_t>(sc.hatve);
        StaffOriginY = 6 * sc.hatve;
        KeySigStep = static_cast<std::int16_t>(roundHalfEven(sc.hatve * 1.3));
        if (sc.zoom) ZoomSymbolSize = 60;
    }
    // hatve chooses the target canvas of every primitive that serves both scales.
    bool editScale() const { return hatve == kEditLineScale.hatve; }
    // The scale the state was last set to.
    const LineScale& scale() const { return editScale() ? kEditLineScale : kZoomLineScale; }
};

}  // namespace zelmor
