#pragma once

// The horizontal layout of one line (`adresle4`). Pure arithmetic over the line's
// records: it gives every element of the line its x position on the edit canvas.

#include <cstdint>
#include <functional>

#include "model/records.h"

namespace zelmor {

// Ornament codes of elements that the placement pass skips (their X keeps its value).
bool layoutSkipsOrnament(int ornamentCode);

// Pixels by which a beamed gap after an element with this beam-join code is narrower:
// 3, 6 or 9 × GroupUnit for codes 3..5, 6..8, 9; 0 for any other code.
int beamJoinTightening(int beamJoinCode, int groupUnit);

struct LineLayoutInputs {
    // Value of the scroll bar HScroll3 (maximum element spacing, mirrors MaxSpacing).
    int maxSpacing = 40;
    // ComputeKeySignatureWidth (Kind 40) and usuleni (Kind 42): called with
    // CurrentElementIndex = the element; each sets that element's Width. Empty: widths kept.
    std::function<void(LineRecord& line, int element)> signatureWidth;
    // CurrentElementIndex of the main window: the loop index of both passes. May be null.
    std::int16_t* currentElementIndex = nullptr;
};

// What the layout computed (for tests and for the renderer's own use); the line itself
// carries the result in its elements' X.
struct LineLayoutResult {
    bool laidOut = false;  // false for an empty line
    int avail = 0;
    int widthSum = 0;
    int units = 0;
    float spacing = 0;  // after the cap
    int halfSpacing = 0;
};

// `adresle4`(bas, son): bas and son are the line's StartX and EndX.
LineLayoutResult adresle4(LineRecord& line, int bas, int son, const LineLayoutInputs& inputs);

// Clamps a wide value into the 16-bit signed range, as every stored position is.
std::int16_t clampToInt16(long long value);

}  // namespace zelmor
