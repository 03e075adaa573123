#pragma once

// What every ornament code (ElementRecord.OrnamentCode) is, for all who read one: the
// drawing (its glyph and size), the ornament window (the glyph at the pointer while it is
// placed), the handles and arrow keys (whether it moves) and the layout (whether its
// element takes room on the line). The ornament window composes a code from its groups:
// a kind in the hundreds, a note value in the tens, half size or grace notes in the
// thousands, or a nuance in the units.

#include <iterator>
#include <span>

namespace zelmor {

enum class OrnamentSize {
    Unsized,  // the drawing does not know the codes and leaves the size alone
    Full,     // Beden 30 at edit scale
    Half,     // Beden 15 at edit scale
};

// A run of codes that share their size and behaviour.
struct OrnamentFamily {
    int first, last;
    OrnamentSize size;
    bool movable;    // placed by a click, then moved by its handle or the arrow keys
    bool takesRoom;  // the layout gives the element its place on the line
    bool allKnown;   // every code is one the drawing knows, most of them drawing nothing
    int figureOf;    // the code's figure is that of code − figureOf
};

// The families the editing and the drawing ask for by name.
inline constexpr OrnamentFamily kSharedNotes{801, 899, OrnamentSize::Full, false, true, true, 0};
inline constexpr OrnamentFamily kNuanceSigns{901, 999, OrnamentSize::Full, true, true, true, 0};
inline constexpr OrnamentFamily kGraceNotes{2001, 2199, OrnamentSize::Half, true, true, false, 0};

inline constexpr OrnamentFamily kOrnamentFamilies[] = {
    {1, 799, OrnamentSize::Full, true, true, false, 0},           // notes, rests, hairpins, signs
    kSharedNotes,                                                 // a note shared by two voices
    {900, 900, OrnamentSize::Full, true, false, true, 0},         // the nuance kind, no sign chosen
    kNuanceSigns,                                                 // nuances
    {1001, 1199, OrnamentSize::Half, true, true, false, 1000},    // notes at half size
    {1900, 1900, OrnamentSize::Unsized, false, false, false, 0},  // the same at half size
    kGraceNotes,                                                  // grace notes
    {2900, 2900, OrnamentSize::Unsized, false, false, false, 0},  // the same as grace notes
};

constexpr bool inFamily(const OrnamentFamily& f, int code) { return code >= f.first && code <= f.last; }
// A note shared by two voices: it stands where its element stands, so it has no place of
// its own to be put at or moved to.
constexpr bool isSharedNote(int code) { return inFamily(kSharedNotes, code); }
// What the ornament window and its menu take as a shared note: put down with its element at
// once, with no place of its own to change. The code just before the family is taken so too,
// though it draws nothing and no handle moves it.
constexpr bool hasNoPlaceOfItsOwn(int code) { return code == kSharedNotes.first - 1 || isSharedNote(code); }
// A nuance sign (the nuance kind without a sign is none).
constexpr bool isNuanceSign(int code) { return inFamily(kNuanceSigns, code); }

// A code that draws a glyph.
struct OrnamentFigure {
    int code;
    int glyph;
    // The glyph on an element whose Stem is not "p": the shared note takes the stem
    // opposite to the element's. 0: `glyph` either way.
    int otherStemGlyph = 0;
    bool slash = false;  // the slashed grace notes get a line through the stem
};

// The codes that draw a glyph, in code order.
inline constexpr OrnamentFigure kOrnamentFigures[] = {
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

// The figures of the codes of family `f`, in code order.
constexpr std::span<const OrnamentFigure> figuresOf(const OrnamentFamily& f) {
    const OrnamentFigure* b = std::begin(kOrnamentFigures);
    while (b != std::end(kOrnamentFigures) && b->code < f.first) ++b;
    const OrnamentFigure* e = b;
    while (e != std::end(kOrnamentFigures) && e->code <= f.last) ++e;
    return {b, e};
}
// The grace notes the ornament window offers, one button each: stems up, then down.
constexpr std::span<const OrnamentFigure> graceNoteFigures() { return figuresOf(kGraceNotes); }

// The family of `code`, or nothing for a code no family holds.
const OrnamentFamily* ornamentFamily(int code);
// The figure `code` draws (a half-size note draws that of its full-size code), or nothing.
const OrnamentFigure* ornamentFigure(int code);

// True for the codes a handle or an arrow key may move.
bool ornamentMovable(int code);
// False for the codes whose element the layout leaves without a place of its own.
bool ornamentTakesRoom(int code);

}  // namespace zelmor
