/*
 * Draws key signatures on the line canvas at edit or zoom scale and gives the width a key
 * signature occupies. donanim reads the current element's code. Codes 1..48 take their accidentals
 * from the model's list and draw each one through donan, which places it by note class and slot.
 * The user key draws from the score header's seven komas values and x offsets. Both paths set the
 * canvas's CurrentX and CurrentY before blitAtScale picks the edit or zoom copy;
 * ComputeKeySignatureWidth stores a width derived from the code and the accidental step.
 */
#include "draw/key_signatures.h"

#include <algorithm>
#include <array>

#include "draw/glyph_blits.h"
#include "model/key_signatures.h"

namespace zelmor {

namespace {

// Height of the named note class in half staff spaces below the top line: the model's
// class order runs down the staff from sol at -1.
std::optional<int> classStep(std::string_view name) {
    // Walks the enum by value from Sol to La and returns the value minus one for the first
    // matching name; an unknown name gives nullopt.
    for (int v = static_cast<int>(NoteClass::Sol); v <= static_cast<int>(NoteClass::La); ++v)
        if (name == noteClassName(static_cast<NoteClass>(v))) return v - 1;
    return std::nullopt;
}

}  // namespace

int fixedKeyAccidentalGlyph(int komas) {
    // Only the komas values a fixed key signature uses have a glyph, with 15 standing for the
    // natural. Any other value gives 0, so donan draws nothing.
    switch (komas) {
        case -8:
            return 114;
        case -5:
            return 101;
        case -4:
            return 119;
        case -1:
            return 113;
        case 1:
            return 97;
        case 4:
            return 115;
        case 5:
            return 123;
        case 8:
            return 124;
        case 15:
            return 122;
        default:
            return 0;
    }
}

int accidentalGlyphCode(int komas) {
    // Neighbouring values share a glyph: -7 draws like -8, -6 like -5, 6 like 5 and 7 like 8. Zero
    // and anything outside -8..8 give 0.
    switch (komas) {
        case -8:
        case -7:
            return 114;
        case -6:
        case -5:
            return 101;
        case -4:
            return 119;
        case -3:
            return 126;
        case -2:
            return 125;
        case -1:
            return 113;
        case 1:
            return 97;
        case 2:
            return 127;
        case 3:
            return 128;
        case 4:
            return 115;
        case 5:
        case 6:
            return 123;
        case 7:
        case 8:
            return 124;
        default:
            return 0;
    }
}

std::string_view keySignatureListName(int code) {
    // A code outside 0..kUserKeyCode gives an empty view instead of indexing the name list.
    if (code < 0 || code > kUserKeyCode) return {};
    return kKeySignatureNames[static_cast<std::size_t>(code)];
}

void donan(DrawingContext& ctx, int dsira, std::string_view dnota, std::int16_t dariza) {
    DrawingState& st = ctx.state;
    const int h = st.hatve;
    // An unknown note name leaves ElementDrawY where the previous element set it. At edit scale
    // (hatve 10, origin 60) a step of 2 gives y 70.
    if (const auto f = classStep(dnota))
        st.ElementDrawY = static_cast<std::int16_t>(roundPixel(st.StaffOriginY + *f * h / 2.0));
    // Only the two known scales draw, though the y above is still updated.
    if (h != kEditLineScale.hatve && h != kZoomLineScale.hatve) return;
    Canvas& c = ctx.lineCanvas();
    // The staff's symbol size, not whatever the canvas holds now: an accidental in
    // parentheses earlier on the line leaves the canvas at its small bracket size.
    const int staffFontSize = h == kEditLineScale.hatve ? 30 : st.ZoomSymbolSize;
    // Slot 1 sits at ElementDrawX and each later slot one KeySigStep further: at edit scale the
    // step is 13, so slot 3 with ElementDrawX 100 gives 126.
    c.CurrentX = static_cast<float>((dsira - 1) * st.KeySigStep + st.ElementDrawX);
    // The glyph's top sits one symbol size above ElementDrawY, plus 1 at edit scale or plus 3 at
    // zoom.
    c.CurrentY = static_cast<float>(st.ElementDrawY - staffFontSize + (h == kEditLineScale.hatve ? 1 : 3));
    const int glyph = fixedKeyAccidentalGlyph(dariza);
    if (glyph == 0) return;
    // The 8-komas sharp moves left by three quarters of a unit, which is 7.5 pixels at edit scale.
    if (dariza == 8) c.CurrentX -= 0.75f * h;
    blitAtScale(ctx, ctx.editScale(), glyph);
}

namespace {

// The glyph and the per-scale offsets of one komas value of the user key.
struct UserAccidental {
    int komas;
    int glyph;
    int editDx, editDy;  // besides the flats' lowering on sol and fa
    int zoomDx, zoomDy;
    bool flat;
};

// Searched by komas in order, with 15 standing for the natural; only entries marked flat get the
// extra lowering on slots 1 and 2.
constexpr std::array<UserAccidental, 13> kUserAccidentals{{
    {-8, 114, -2, 0, -6, 0, true},
    {-5, 101, 0, 0, 0, 0, true},
    {-4, 119, -2, 0, -6, 0, true},
    {-3, 126, 0, 0, 0, 0, true},
    {-2, 125, 0, 0, 0, 0, true},
    {-1, 113, 0, 0, 0, 0, true},
    {15, 122, 0, 0, 0, 0, false},
    {1, 97, -2, 1, -6, 0, false},
    {2, 127, -2, 0, -6, 0, false},
    {3, 128, -2, 0, -6, 0, false},
    {4, 115, -2, 0, 0, 0, false},
    {5, 123, 0, 0, 0, 0, false},
    {8, 124, -2, 2, 0, 0, false},
}};

void drawUserKeySignature(DrawingContext& ctx) {
    DrawingState& st = ctx.state;
    const bool edit = ctx.editScale();
    const int h = st.hatve;
    Canvas& c = ctx.lineCanvas();
    c.setFontSize(edit ? 30 : st.ZoomSymbolSize);
    const UserKeySignature& user = ctx.score.Header.UserKey;
    // A user key counts as defined only when Defined is exactly "*". Otherwise the user is told,
    // by the warning label at edit scale or a message box at zoom, and nothing is drawn.
    if (user.Defined.raw() != "*") {
        const char* text = "kullanıcı tanımlı donanım yok";
        if (edit)
            ctx.warn(text);
        else
            ctx.messageBox(text);
        return;
    }
    // Read after setFontSize, so F is 30 at edit scale or ZoomSymbolSize at zoom.
    const double F = c.fontSize();
    for (int i = 1; i <= 7; ++i) {
        const int v = user.Komas[static_cast<std::size_t>(i - 1)];
        if (v == 0) continue;
        const auto it = std::find_if(kUserAccidentals.begin(), kUserAccidentals.end(),
                                     [v](const UserAccidental& a) { return a.komas == v; });
        const int offset = user.XOffsets[static_cast<std::size_t>(i - 1)];
        // Slot i sits i half units below a point one unit above the top line. At edit scale slot 1
        // gives 60 - 5 + 1 = 56, and slot 7 gives 60 + 25 + 1 = 86.
        st.ElementDrawY =
            static_cast<std::int16_t>(roundPixel(st.StaffOriginY + (i / 2.0 - 1) * h + (edit ? 1 : 3)));
        // The stored offsets are in edit pixels and zoom scales them by 7/3, so an offset of 3
        // becomes 7.
        float x = edit ? static_cast<float>(offset + st.ElementDrawX)
                       : static_cast<float>(offset * 7.0 / 3.0 + st.ElementDrawX);
        float y = static_cast<float>(st.ElementDrawY - F);
        c.CurrentX = x;
        c.CurrentY = y;
        // A komas value missing from the table still moves the canvas position but draws nothing.
        if (it == kUserAccidentals.end()) continue;
        // On slots 1 and 2 a flat is lowered a further 36 pixels at edit scale, or 72 at zoom.
        const bool solOrFa = i <= 2;
        if (edit) {
            x += it->editDx;
            y += it->editDy + (it->flat && solOrFa ? 36 : 0);
        } else {
            x += it->zoomDx;
            y += it->zoomDy + (it->flat && solOrFa ? 72 : 0);
        }
        c.CurrentX = x;
        c.CurrentY = y;
        blitAtScale(ctx, edit, it->glyph);
    }
}

}  // namespace

void donanim(DrawingContext& ctx) {
    const ElementRecord* e = ctx.currentElement();
    if (!e) return;
    const int code = e->SubCode;
    // Slots count from 1 in the model's list order, and donan turns them into x positions.
    if (code >= 1 && code <= 48) {
        int slot = 1;
        for (const KeyAccidental& a : keySignatureAccidentals(code))
            donan(ctx, slot++, noteClassName(a.noteClass), a.komas);
    } else if (code == kUserKeyCode) {
        drawUserKeySignature(ctx);
    }
}

// x is the accidental step, so most widths grow with it: code 8 at the edit step of 13 gives 48.
// An unlisted code gives nullopt.
std::optional<int> keySignatureWidth(int code, int x, const UserKeySignature& user) {
    switch (code) {
        case 1:
        case 4:
        case 14:
        case 36:
            return 0;
        case 3:
        case 5:
        case 13:
        case 15:
        case 16:
        case 18:
        case 19:
        case 28:
        case 39:
            return 7;
        case 2:
        case 6:
        case 9:
        case 11:
        case 17:
        case 21:
        case 29:
        case 30:
        case 31:
        case 32:
        case 33:
        case 38:
        case 41:
        case 48:
            return x + 9;
        case 22:
        case 40:
            return x + 7;
        case 7:
        case 10:
        case 12:
        case 20:
        case 25:
        case 35:
        case 37:
        case 43:
        case 44:
        case 45:
        case 46:
        case 47:
            return 2 * x + 9;
        case 23:
            return 2 * x + 7;
        case 8:
        case 24:
        case 27:
        case 34:
        case 42:
            return 3 * x + 9;
        case 26:
            return 4 * x + 13;
        case 49:
            return user.Width;
        default:
            return std::nullopt;
    }
}

void ComputeKeySignatureWidth(const DrawingContext& ctx, ElementRecord& e) {
    const auto w = keySignatureWidth(e.SubCode, ctx.state.KeySigStep, ctx.score.Header.UserKey);
    // An unknown code leaves the element's width as it was, and a negative result is stored as 0.
    if (!w) return;
    // A large accidental step would overflow the byte: the width is held at its limit.
    e.Width = static_cast<std::uint8_t>(std::clamp(*w, 0, 255));
}

}  // namespace zelmor
