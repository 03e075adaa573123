#pragma once

// The key signature of the open piece and how it reads at the ahenk levels: finding
// the piece's key signature code, the ahenk buttons and their shifts, spelling the key
// after moving the piece down by a named interval, and drawing it on the small staff
// with accidental glyphs from the symbol atlas.

#include <QImage>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "draw/canvas.h"
#include "draw/glyph_table.h"
#include "model/score.h"

namespace zelmor {

// Accidentals in komas of the note classes 1 sol, 2 fa, 3 mi, 4 re, 5 do, 6 si, 7 la
// (index 0 unused). Wider than the file's 16 bits: a user key from a foreign file plus
// a re-spelling correction must not wrap.
using KeyAccidentals = std::array<int, 8>;

// The class numbers in drawing order: the flats (si, mi, la, re, sol, do, fa) in 1..7,
// the sharps (fa, do, sol, re, la, mi, si) in 8..14.
inline constexpr std::array<std::uint8_t, 15> KeyAccidentalOrder = {0, 6, 3, 7, 4, 1, 5, 2,
                                                                    2, 5, 1, 4, 7, 3, 6};

struct PieceKey {
    std::int16_t PieceKeyCode = 0;  // 0: no key signature element
    bool PieceKeyUniform = true;    // every key signature element has the same code
    KeyAccidentals PieceKeyAccidentals{};
};

// Looks at the key signature elements (kind 40) of lines 1..126. Mixed codes leave the
// accidentals all 0.
PieceKey detectPieceKey(const Score& score);

// What the window says about the key it found before it is shown: nothing for mixed
// codes and for an ordinary key.
std::optional<std::string> pieceKeyMessage(const PieceKey& key);

// The accidentals a key signature code stands for; 49 is the piece's user key.
KeyAccidentals keyAccidentalsOfCode(int code, const UserKeySignature& userKey);

// The ahenk buttons Command1(1..11).
constexpr int kAhenkButtons = 11;
constexpr int kAhenkShiftLimit = 52;
const char* ahenkButtonCaption(int index);
// The shift after pressing button `index` at `shift`.
int ahenkShiftAfter(int index, int shift);
// Buttons 3..11 spell the key anew; the two one-koma buttons do not.
bool ahenkButtonRespells(int index);
// The text of Label2 for a shift: its name, else its number.
std::string ahenkLevelName(int shift);

// YeniDonanım: the key `piece` spelled for `shift` into `shown`. Only the named shifts
// (0, 9, 13, 18, 22, 31, 40, 44 and -9) spell; any other leaves `shown` as it is.
void YeniDonanım(const KeyAccidentals& piece, int shift, KeyAccidentals& shown);

// ArzYaz: the accidental's glyph (first size) at the canvas's drawing position, one
// pixel higher, ANDed onto the canvas. Nothing for an accidental without a glyph.
void ArzYaz(Canvas& c, int komas, const QImage& atlas, const GlyphTable& glyphs);

// Donat: clears the staff picture, draws the five lines and the flats then the sharps
// of `shown` 25 pixels apart from x = 2. A class whose accidental has no glyph takes no
// place.
void Donat(Canvas& c, const KeyAccidentals& shown, const QImage& atlas, const GlyphTable& glyphs);

// Koma index of each staff position 1..29 (index 0 unused).
using PerdeKomas = std::array<std::int16_t, 30>;
PerdeKomas perdeBaseKoma();
// YeniMZR: staff position `prd`'s class moved to koma `drc`, for every octave of it.
void YeniMZR(const PerdeKomas& base, PerdeKomas& moved, std::uint8_t prd, std::uint8_t drc);

}  // namespace zelmor
