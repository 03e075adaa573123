#pragma once

// What a drawing of the current line leaves out or colours (`seçilen`): the curve whose
// handle is being dragged, which the drag draws by itself over the rest of the line, or an
// element whose slurs are drawn in their layers' colours. The window has always passed it
// as one 16-bit number, 100 × layer + element, in the layers the curve drawing numbers
// (elipsçiz's `Katman`):
//
//   0                 nothing
//   1..61             element i: the slurs that start or end on it are coloured
//   100 × k + i       the slur of layer k (1..4) that ends on element i
//   500 + i           the triplet bracket that starts on element i
//   600 + i, 700 + i  the half slur on element i that comes from the line before, or goes on
//                     to the next
//
// The handles make it and the line renderer takes it apart, both through this type.

#include <cstdint>

namespace zelmor {

// The curve layers beyond the four slur layers.
inline constexpr int kTripletLayer = 5;
inline constexpr int kHalfSlurFromBeforeLayer = 6;
inline constexpr int kHalfSlurOnwardLayer = 7;

struct CurveSelection {
    std::int16_t code = 0;

    static constexpr CurveSelection nothing() { return {}; }
    // The curve of `layer` named by its element: a slur's last element, a triplet
    // bracket's first, a half slur's own.
    static constexpr CurveSelection curve(int layer, int element) {
        return {static_cast<std::int16_t>(100 * layer + element)};
    }
    // An element whose slurs are coloured.
    static constexpr CurveSelection element(int i) { return {static_cast<std::int16_t>(i)}; }

    // Whether the drawing leaves out the curve of `layer` named by `element`.
    constexpr bool leavesOut(int layer, int element) const { return code == 100 * layer + element; }
    // Whether a slur from element `first` to element `last` is drawn in its layer's colour.
    constexpr bool colours(int first, int last) const { return code != 0 && (code == first || code == last); }

    bool operator==(const CurveSelection&) const = default;
};

}  // namespace zelmor
