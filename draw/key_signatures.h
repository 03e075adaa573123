#pragma once

// Drawing and measuring key signatures (elements of Kind 40): the fixed signatures 1..48,
// whose accidentals come from the model's table, and the piece's own signature 49.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "draw/drawing_context.h"
#include "model/key_signatures.h"

namespace zelmor {

// Glyph of an accidental of a fixed key signature by its komas (15: the natural sign);
// 0 for a value that has no glyph there.
int fixedKeyAccidentalGlyph(int komas);
// Glyph of any accidental from -8 to +8 komas, as the key-signature editor and the ahenk
// view draw them; 0 for none.
int accidentalGlyphCode(int komas);

// The item name of each code 0..49 in the key-signature pick list (49: the piece's own
// signature); empty for the codes the list does not offer.
inline constexpr std::array<std::string_view, kUserKeyCode + 1> kKeySignatureNames{"",
                                                                                   "",
                                                                                   "RAST",
                                                                                   "USSAK",
                                                                                   "",
                                                                                   "KÜRDI",
                                                                                   "HÜMAYUN",
                                                                                   "HICAZ",
                                                                                   "ZIRGÜLELI HICAZ",
                                                                                   "HÜSEYNI",
                                                                                   "KARCIGAR-1",
                                                                                   "NEVA",
                                                                                   "SUZINAK",
                                                                                   "BAYATI",
                                                                                   "",
                                                                                   "ACEMKÜRDI",
                                                                                   "MUHAYYERKÜRDI",
                                                                                   "MUHAYYER",
                                                                                   "ACEMASIRAN",
                                                                                   "MAHUR",
                                                                                   "NISABUREK-1",
                                                                                   "SULTANIYEGAH",
                                                                                   "NIHAVEND",
                                                                                   "KÜRDILIHICAZKAR",
                                                                                   "SEDARABAN",
                                                                                   "SUZIDIL",
                                                                                   "EVCARA",
                                                                                   "HICAZKAR",
                                                                                   "FERAHFEZA",
                                                                                   "YEGAH",
                                                                                   "SEVKEFZA",
                                                                                   "BESTENIGAR",
                                                                                   "EVC",
                                                                                   "FERAHNAK",
                                                                                   "NEVESER",
                                                                                   "NIKRIZ",
                                                                                   "",
                                                                                   "BAYATIARABAN",
                                                                                   "DÜGAH",
                                                                                   "ISFAHAN",
                                                                                   "NISABUREK-2",
                                                                                   "SABA",
                                                                                   "SEHNAZ",
                                                                                   "",
                                                                                   "",
                                                                                   "",
                                                                                   "HÜZZAM",
                                                                                   "SEGAH",
                                                                                   "KARCIGAR-2",
                                                                                   "KULLANICI TANIMLI"};
// kKeySignatureNames[code]; empty outside 0..49.
std::string_view keySignatureListName(int code);

// donan: one accidental of a fixed signature in slot `dsira` on note class `dnota`
// ("sol", "fa", "mi", "re", "do", "si", "la").
void donan(DrawingContext& ctx, int dsira, std::string_view dnota, std::int16_t dariza);
// donanim: the key signature of element CurrentElementIndex of the line being drawn.
void donanim(DrawingContext& ctx);
// The width of code `code` with accidental step `keySigStep`, before it is stored in a
// byte; nothing for a code that leaves the width unchanged.
std::optional<int> keySignatureWidth(int code, int keySigStep, const UserKeySignature& user);
// ComputeKeySignatureWidth: sets the Width of key signature `e` (0..255) as the layout of
// its line measures it.
void ComputeKeySignatureWidth(const DrawingContext& ctx, ElementRecord& e);

}  // namespace zelmor
