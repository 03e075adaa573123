#include "draw/ornament_table.h"

#include <algorithm>
#include <iterator>

namespace zelmor {

namespace {

static_assert(std::is_sorted(std::begin(kOrnamentFigures), std::end(kOrnamentFigures),
                             [](const OrnamentFigure& a, const OrnamentFigure& b) {
                                 return a.code < b.code;
                             }));

// The families are in code order and apart, so a code has one family; and every figure's
// code lies in a family whose own codes draw their figures, or no code would reach it.
static_assert([] {
    int after = 0;
    for (const OrnamentFamily& f : kOrnamentFamilies) {
        if (f.first < after || f.last < f.first) return false;
        after = f.last + 1;
    }
    for (const OrnamentFigure& figure : kOrnamentFigures) {
        bool reached = false;
        for (const OrnamentFamily& f : kOrnamentFamilies)
            reached = reached || (inFamily(f, figure.code) && f.figureOf == 0);
        if (!reached) return false;
    }
    return true;
}());

}  // namespace

const OrnamentFamily* ornamentFamily(int code) {
    for (const OrnamentFamily& f : kOrnamentFamilies)
        if (inFamily(f, code)) return &f;
    return nullptr;
}

const OrnamentFigure* ornamentFigure(int code) {
    const OrnamentFamily* f = ornamentFamily(code);
    if (!f) return nullptr;
    const int own = code - f->figureOf;
    const auto it = std::lower_bound(std::begin(kOrnamentFigures), std::end(kOrnamentFigures), own,
                                     [](const OrnamentFigure& a, int c) { return a.code < c; });
    return it != std::end(kOrnamentFigures) && it->code == own ? &*it : nullptr;
}

bool ornamentMovable(int code) {
    const OrnamentFamily* f = ornamentFamily(code);
    return f && f->movable;
}

bool ornamentTakesRoom(int code) {
    const OrnamentFamily* f = ornamentFamily(code);
    return !f || f->takesRoom;
}

}  // namespace zelmor
