#include "draw/ornament_table.h"

#include <algorithm>
#include <iterator>

namespace zelmor {

namespace {

constexpr OrnamentFigure kFigures[] = {
    // Notes by their value in the tens, stems up, then down.
    {10, 228},
    {20, 160},
    {30, 162},
    {40, 164},
    {50, 166},
    {60, 168},
    {70, 170},
    {110, 228},
    {120, 161},
    {130, 163},
    {140, 165},
    {150, 167},
    {160, 169},
    {170, 171},
    // Rests by their value.
    {230, 75},
    {240, 76},
    {250, 77},
    {260, 78},
    {270, 79},
    // The crescendo, which has no glyph, the decrescendo, the segno, the coda and da capo.
    {300, 0},
    {400, 202},
    {500, 121},
    {600, 110},
    {700, 100},
    // The note shared by two voices, by its value.
    {830, 162, 163},
    {840, 164, 165},
    {850, 166, 167},
    {860, 168, 169},
    // Nuances.
    {901, 212},
    {902, 213},
    {903, 214},
    {904, 215},
    {905, 216},
    {906, 217},
    {907, 218},
    {908, 219},
    {909, 220},
    {910, 221},
    {911, 222},
    {912, 211},
    // Grace notes, stems up, then down.
    {2010, 164, 0, true},
    {2011, 164},
    {2012, 204},
    {2013, 203},
    {2014, 207},
    {2015, 208},
    {2110, 165, 0, true},
    {2111, 165},
    {2112, 206},
    {2113, 205},
    {2114, 209},
    {2115, 210},
};

static_assert(std::is_sorted(std::begin(kFigures), std::end(kFigures),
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
    for (const OrnamentFigure& figure : kFigures) {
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
    const auto it = std::lower_bound(std::begin(kFigures), std::end(kFigures), own,
                                     [](const OrnamentFigure& a, int c) { return a.code < c; });
    return it != std::end(kFigures) && it->code == own ? &*it : nullptr;
}

std::span<const OrnamentFigure> ornamentFigures() { return kFigures; }

bool ornamentMovable(int code) {
    const OrnamentFamily* f = ornamentFamily(code);
    return f && f->movable;
}

bool ornamentTakesRoom(int code) {
    const OrnamentFamily* f = ornamentFamily(code);
    return !f || f->takesRoom;
}

}  // namespace zelmor
