#pragma once

// The accidentals of the fixed key signatures (codes 1 to 48), shared by the pitch
// resolution of a stored line and by the drawing of key signatures. Code 49 is the
// piece's own key signature (PieceHeader.UserKey) and has no entry here.

#include <cstdint>
#include <span>

namespace zelmor {

// The seven note classes in the order the user key signature stores them. The order
// also runs down the treble staff: the class's value minus one is its height in half
// staff spaces below the top line (sol -1, fa 0, ... la 5).
enum class NoteClass : std::uint8_t { Sol, Fa, Mi, Re, Do, Si, La };

constexpr int kUserKeyCode = 49;

struct KeyAccidental {
    NoteClass noteClass;
    std::int16_t komas;  // positive raises the note
};

// The accidentals of a fixed key signature, in drawing order (slot 1 first). Codes
// without accidentals and codes outside 1..48 give an empty list.
std::span<const KeyAccidental> keySignatureAccidentals(int code);

// The class name as the drawing code and the user see it: "sol", "fa", ... "la".
const char* noteClassName(NoteClass c);

// The class of staff position p (1 highest .. 29 lowest): the position modulo 7.
NoteClass noteClassOfPosition(int p);

}  // namespace zelmor
