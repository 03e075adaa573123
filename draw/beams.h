#pragma once

// Beams with smoothed edges. DrawSmoothBeam paints one straight edge into the scratch
// picture guruppenceresi: a band of pixels whose grey level is the exact area of the pixel
// on the dark side of the edge line. Two edges make a beam, which is then ANDed onto the
// canvas, so the scratch picture's white leaves the canvas as it was.

#include <cstdint>
#include <vector>

#include "draw/drawing_context.h"

namespace zelmor {

// One painted pixel of an edge.
struct BeamPixel {
    int x, y;
    std::uint8_t grey;  // 0 black .. 255 white
};

// The pixels an edge paints, in painting order, before the colour scheme is applied.
// Only rows inside 0..maxY and columns inside 0..maxX are listed (the rest would fall
// outside the picture). Nothing for xson <= xilk.
std::vector<BeamPixel> smoothBeamPixels(int t, int yön, int xilk, int yilk, int xson, int yson, int maxX,
                                        int maxY);

// The fraction of the cell below the edge line whose lower side lies u0 and u1 below it
// at the cell's left and right sides.
float beamCoverage(float u0, float u1);

// DrawSmoothBeam: one edge into guruppenceresi in colour scheme `renk` (0 or 1 grey,
// 2 green tint, 3 blue tint, any other: nothing).
void DrawSmoothBeam(DrawingContext& ctx, std::int16_t t, std::int16_t yön, std::int16_t xilk,
                    std::int16_t yilk, std::int16_t xson, std::int16_t yson, std::uint8_t renk);

// The whole beam as the line renderers draw it: the scratch picture is cleared and sized,
// both edges are painted from the stem end (x1, y1) of the group's first note to (x2, y2)
// of its last with thickness t, and the beam is ANDed onto `target` at x1 and the higher
// stem end less `lift`. Nothing for x2 <= x1.
void drawBeam(DrawingContext& ctx, Canvas& target, int x1, int y1, int x2, int y2, int t, int lift);

}  // namespace zelmor
