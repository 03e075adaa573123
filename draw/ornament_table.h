#pragma once

// What every ornament code (ElementRecord.OrnamentCode) is, for all who read one: the
// drawing (its glyph and size), the ornament window (the glyph at the pointer while it is
// placed), the handles and arrow keys (whether it moves) and the layout (whether its
// element takes room on the line). The ornament window composes a code from its groups:
// a kind in the hundreds, a note value in the tens, half size or grace notes in the
// thousands, or a nuance in the units.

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

// The family of `code`, or nothing for a code no family holds.
const OrnamentFamily* ornamentFamily(int code);
// The figure `code` draws (a half-size note draws that of its full-size code), or nothing.
const OrnamentFigure* ornamentFigure(int code);
// The figures, in code order.
std::span<const OrnamentFigure> ornamentFigures();

// True for the codes a handle or an arrow key may move.
bool ornamentMovable(int code);
// False for the codes whose element the layout leaves without a place of its own.
bool ornamentTakesRoom(int code);

}  // namespace zelmor
