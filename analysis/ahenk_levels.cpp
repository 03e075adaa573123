/*
 * Finds the piece's key signature by scanning the key signature elements of the stored lines, and
 * turns its code into koma accidentals per note class. It re-spells those accidentals through a
 * fixed table when a named ahenk shift is chosen, and draws the result on a small five-line staff.
 * Button handling supplies captions, the shift after each press and whether that press re-spells.
 * The usual order is detectPieceKey, then YeniDonanım with the shift from ahenkShiftAfter, then
 * Donat, which calls ArzYaz per accidental. perdeBaseKoma and YeniMZR keep koma positions for the
 * 29 staff positions across octaves.
 */
#include "analysis/ahenk_levels.h"

#include <algorithm>

#include "draw/glyph_blits.h"
#include "draw/key_signatures.h"
#include "model/key_signatures.h"

namespace zelmor {

namespace {

// The values 1..7 match the class indexes of KeyAccidentals, so they index `piece` and `shown`
// directly.
enum : int { Sol = 1, Fa, Mi, Re, Do, Si, La };

// YeniDonanım computes each shown class as piece[from] + correction.
struct Spelling {
    int from;        // the class of the piece's key it is read from
    int correction;  // komas added
};

// Row per named shift: what each class sol..la reads from.
struct ShiftSpelling {
    int shift;
    std::array<Spelling, 7> classes;
};

// YeniDonanım uses the first row whose shift matches. The rows for 44 and -9 are equal, so both
// levels spell alike. Example for shift 9: class mi (3) reads {Fa, -5}, so shown[3] = piece[2] -
// 5, and a piece with no fa accidental shows mi at -5.
constexpr ShiftSpelling kSpellings[] = {
    {0, {{{Sol, 0}, {Fa, 0}, {Mi, 0}, {Re, 0}, {Do, 0}, {Si, 0}, {La, 0}}}},
    {9, {{{La, 0}, {Sol, 0}, {Fa, -5}, {Mi, 0}, {Re, 0}, {Do, -5}, {Si, 0}}}},
    {13, {{{Si, 5}, {La, 5}, {Sol, 0}, {Fa, 0}, {Mi, 5}, {Re, 0}, {Do, 0}}}},
    {18, {{{Si, 0}, {La, 0}, {Sol, -5}, {Fa, -5}, {Mi, 0}, {Re, -5}, {Do, -5}}}},
    {22, {{{Do, 0}, {Si, 5}, {La, 0}, {Sol, 0}, {Fa, 0}, {Mi, 0}, {Re, 0}}}},
    {31, {{{Re, 0}, {Do, 0}, {Si, 0}, {La, 0}, {Sol, 0}, {Fa, -5}, {Mi, 0}}}},
    {40, {{{Mi, 0}, {Re, 0}, {Do, -5}, {Si, 0}, {La, 0}, {Sol, -5}, {Fa, -5}}}},
    // One whole tone up reads as the seventh down.
    {44, {{{Fa, 0}, {Mi, 5}, {Re, 0}, {Do, 0}, {Si, 5}, {La, 0}, {Sol, 0}}}},
    {-9, {{{Fa, 0}, {Mi, 5}, {Re, 0}, {Do, 0}, {Si, 5}, {La, 0}, {Sol, 0}}}},
};

struct AhenkButton {
    const char* caption;
    int shift;  // the shift set by the button (3..11)
};

// Slot 0 is blank so that button numbers 1..11 index the array directly. The shifts stored for
// buttons 1 and 2 are never read, because ahenkShiftAfter handles those buttons itself.
const AhenkButton kButtons[kAhenkButtons + 1] = {
    {"", 0},
    {"<< 1 HK ", 0},
    {"1 HK >>", 0},
    {"0 Komma = Bolahenk = Kendi Yeri", 0},
    {"<< Bir tam ses (Sipürde = 9 Komma)", 9},
    {"<< K. Üçlü (Müstahsen = 13 Komma)", 13},
    {"<< B. Üçlü (Yıldız =18 Komma)", 18},
    {"<< Tam dörtlü (Kız Neyi = 22 Komma)", 22},
    {"<< Tam beşli (Mansur = 31 Komma)", 31},
    {"<< Altılı (Şah = 40 Komma)", 40},
    {"<< Yedili (Davut = 44 Komma)", 44},
    {"(Davut Oktavı =  9 Komma ) Bir Tam SES tize>>", -9},
};

}  // namespace

PieceKey detectPieceKey(const Score& score) {
    PieceKey key;
    // Slot 0 of LineTable is not a line, hence size() - 1. An empty table gives -1 and the loop
    // does not run.
    const int lines = std::min<int>(kLineCapacity, static_cast<int>(score.LineTable.size()) - 1);
    // The scan stops at the first disagreeing code. PieceKeyCode then keeps the first code found.
    for (int l = 1; l <= lines && key.PieceKeyUniform; ++l) {
        const LineRecord& line = score.line(l);
        const int count = std::min<int>(line.Count, kElementSlots - 1);
        for (int e = 1; e <= count; ++e) {
            const ElementRecord& el = line.Elements[static_cast<std::size_t>(e)];
            if (el.Kind != kKeySignatureKind) continue;
            // A code below 1 means no key signature has been met yet, so the first one sets the
            // code.
            if (key.PieceKeyCode < 1) {
                key.PieceKeyCode = el.SubCode;
            } else if (el.SubCode != key.PieceKeyCode) {
                key.PieceKeyUniform = false;
                break;
            }
        }
    }
    // Mixed codes skip this step, so the accidentals stay all 0.
    if (key.PieceKeyUniform)
        key.PieceKeyAccidentals = keyAccidentalsOfCode(key.PieceKeyCode, score.Header.UserKey);
    return key;
}

std::optional<std::string> pieceKeyMessage(const PieceKey& key) {
    if (!key.PieceKeyUniform) return std::nullopt;
    if (key.PieceKeyCode == 0) return std::string("Eserde donanım bulunamadı. ");
    if (key.PieceKeyCode == kUserKeyCode) return std::string("Eserde kullanıcı tanımlı donanım bulundu. ");
    return std::nullopt;
}

KeyAccidentals keyAccidentalsOfCode(int code, const UserKeySignature& userKey) {
    KeyAccidentals a{};
    // The user key stores classes from index 0, while KeyAccidentals starts at 1.
    if (code == kUserKeyCode) {
        for (int c = 1; c <= 7; ++c)
            a[static_cast<std::size_t>(c)] = userKey.Komas[static_cast<std::size_t>(c - 1)];
        return a;
    }
    // noteClass counts from 0 here, hence the + 1.
    for (const KeyAccidental& k : keySignatureAccidentals(code))
        a[static_cast<std::size_t>(k.noteClass) + 1] = k.komas;
    return a;
}

const char* ahenkButtonCaption(int index) {
    if (index < 1 || index > kAhenkButtons) return "";
    return kButtons[index].caption;
}

// Button 1 raises the shift by one koma, up to 52. Button 2 lowers it by one, down to -52: at -51
// it gives -52, and at -52 nothing changes. Buttons 3..11 jump to their table shift, and any other
// index keeps the shift.
int ahenkShiftAfter(int index, int shift) {
    switch (index) {
        case 1:
            return shift < kAhenkShiftLimit ? shift + 1 : shift;
        case 2:
            return shift >= -(kAhenkShiftLimit - 1) ? shift - 1 : shift;
        default:
            if (index >= 3 && index <= kAhenkButtons) return kButtons[index].shift;
            return shift;
    }
}

bool ahenkButtonRespells(int index) { return index >= 3 && index <= kAhenkButtons; }

// The analysis window's names of the levels.
// "Bolahenk" and "Müstahsen" here and "Bolaheng" and "Müstahzen" in the passage settings
// (ahenkName, perform/settings_display.cpp) are both the program's own texts: neither is
// a typing error of the other, and each stays as it is.
std::string ahenkLevelName(int shift) {
    // Only the named levels have names. Any other shift, such as 5 or -9, prints as its number.
    switch (shift) {
        case 0:
            return "Bolahenk";
        case 9:
            return "Sipürde";
        case 13:
            return "Müstahsen";
        case 18:
            return "Yıldız";
        case 22:
            return "Kızneyi";
        case 31:
            return "Mansur";
        case 40:
            return "Şah";
        case 44:
            return "Davud";
        default:
            return std::to_string(shift);
    }
}

// A shift with no row returns without touching `shown`, so the previous spelling stays.
void YeniDonanım(const KeyAccidentals& piece, int shift, KeyAccidentals& shown) {
    for (const ShiftSpelling& row : kSpellings) {
        if (row.shift != shift) continue;
        for (int c = 1; c <= 7; ++c) {
            const Spelling& s = row.classes[static_cast<std::size_t>(c - 1)];
            shown[static_cast<std::size_t>(c)] = piece[static_cast<std::size_t>(s.from)] + s.correction;
        }
        return;
    }
}

// No glyph code, or no source rectangle for it, draws nothing.
void ArzYaz(Canvas& c, int komas, const QImage& atlas, const GlyphTable& glyphs) {
    const int code = accidentalGlyphCode(komas);
    QRect src;
    if (code == 0 || !glyphSourceRect(glyphs, code, static_cast<int>(GlyphSize::Large), src)) return;
    c.andBlit(atlas, src, QPoint(roundPixel(c.CurrentX), roundPixel(c.CurrentY) - 1));
}

// The flats come first (order slots 1..7) and take only negative values; the sharps come next
// (slots 8..14) and take only positive values. Each drawn sign moves x by 25.
void Donat(Canvas& c, const KeyAccidentals& shown, const QImage& atlas, const GlyphTable& glyphs) {
    c.clear();
    for (int y : {66, 98, 130, 162, 194}) c.line(2, y, 212, y);
    int x = 2;
    for (int i = 1; i <= 14; ++i) {
        const int cls = KeyAccidentalOrder[static_cast<std::size_t>(i)];
        const int a = shown[static_cast<std::size_t>(cls)];
        const bool flats = i <= 7;
        if ((flats ? a >= 0 : a <= 0) || accidentalGlyphCode(a) == 0) continue;
        // Each class sits 16 pixels lower than the one before. For example, a flat on si (class 6)
        // has its top at 5 * 16 - 6 = 74.
        int y = (cls - 1) * 16 + (flats ? -6 : -4);
        // Flats on sol and fa stand an octave lower, inside the staff.
        if (flats && (cls == Sol || cls == Fa)) y += 112;
        c.moveTo(static_cast<float>(x), static_cast<float>(y));
        ArzYaz(c, a, atlas, glyphs);
        x += 25;
    }
}

// Positions 1..7 hold the koma values of one octave. Each later position adds 53 to the position
// seven below, so k[8] = 62 and k[29] = 9 + 4 * 53 = 221.
PerdeKomas perdeBaseKoma() {
    PerdeKomas k{};
    const std::int16_t octave[] = {9, 18, 27, 31, 40, 49, 53};
    for (int i = 1; i <= 7; ++i) k[static_cast<std::size_t>(i)] = octave[i - 1];
    for (int i = 8; i <= 29; ++i) k[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(k[i - 7] + 53);
    return k;
}

// d is the class of position prd (1..7). `first` is chosen so that moved[prd] equals drc. For
// example, prd 10 and drc 5 give d 3 and first = 27 - 80 + 5 = -48, which yields -48, 5, 58 and
// 111 at positions 3, 10, 17 and 24.
void YeniMZR(const PerdeKomas& base, PerdeKomas& moved, std::uint8_t prd, std::uint8_t drc) {
    if (prd < 1 || prd > 29) return;
    const int d = prd % 7 == 0 ? 7 : prd % 7;
    const int first = base[static_cast<std::size_t>(d)] - base[prd] + drc;
    moved[static_cast<std::size_t>(d)] = static_cast<std::int16_t>(first);
    for (int o = 1; o <= 3; ++o)
        moved[static_cast<std::size_t>(d + 7 * o)] = static_cast<std::int16_t>(first + 53 * o);
    // Position 29 is the only fourth octave of the staff, and it belongs to class 1.
    if (d == 1) moved[29] = static_cast<std::int16_t>(first + 212);
}

}  // namespace zelmor
