/*
 * Holds the ornament dialog's choices, turns them into an ornament code, and arms or stores that
 * code on an element. It also edits and draws a user key signature. The dialog's choose* methods
 * set index fields, and composedCode sums the ones for visible controls; in grace mode the code
 * comes from the grace-figure table instead. takı_tamam then either stores the code at once, does
 * nothing, or arms it. Once armed, confirmOrnament sets takıgezdir, and the next canvas press
 * calls placeOrnament. UserKeyDialogModel keeps komas per degree 1..7; load, save and Donat share
 * kAccidentalOrder.
 */
#include "edit/ornament_dialogs.h"

#include <cmath>

#include "draw/glyph_blits.h"
#include "draw/key_signatures.h"
#include "draw/ornaments.h"

namespace zelmor {

void OrnamentDialogModel::reset() {
    kind = 0, duration = 1, size = 0, nuance = 12, grace = 0;
    takı = graceNoteFigures().front().code;
    op1index = 10, op2index = 0, op3index = 0, op5index = 12;
    durationShown = sizeShown = true;
    nuanceShown = graceShown = false;
    longDurationsOffered = true;
    width = kNarrowWidth;
}

void OrnamentDialogModel::chooseKind(int index) {
    kind = index;
    width = kNarrowWidth;
    durationShown = sizeShown = nuanceShown = graceShown = false;
    longDurationsOffered = true;
    // Each kind shows its own controls. The fixed-duration kinds 2 and 8 force duration index 3
    // and hide the long durations.
    if (index == 0 || index == 1) {
        durationShown = sizeShown = true;
    } else if (index == 2 || index == 8) {
        durationShown = true;
        longDurationsOffered = false;
        chooseDuration(3);  // "dörtlük"
    } else if (index == 9) {
        width = kWideWidth;
        nuanceShown = true;
    }
    // The code is composed as op2index + op3index + op1index + op5index, each counted only when
    // its control is shown (op3index always). For example, kind 2 gives 200 plus duration 3 × 10 =
    // 230.
    op3index = 100 * index;
}

void OrnamentDialogModel::chooseSize(int index) {
    size = index;
    width = kNarrowWidth;
    // Size 2 switches to grace notes. Only the grace list stays visible, and composedCode then
    // leaves takı to chooseGrace.
    if (index == 2) {
        width = kWideWidth;
        durationShown = nuanceShown = sizeShown = false;
        graceShown = true;
    }
    op2index = 1000 * index;
}

void OrnamentDialogModel::chooseDuration(int index) {
    duration = index;
    op1index = 10 * index;
}

void OrnamentDialogModel::chooseNuance(int index) {
    nuance = index;
    op5index = index;
}

void OrnamentDialogModel::chooseGrace(int index) {
    const std::span<const OrnamentFigure> graces = graceNoteFigures();
    // An out-of-range index leaves the grace and takı unchanged.
    if (index < 0 || index >= static_cast<int>(graces.size())) return;
    grace = index;
    takı = static_cast<std::int16_t>(graces[static_cast<std::size_t>(index)].code);
}

std::int16_t OrnamentDialogModel::composedCode() {
    // In grace mode, takı already holds the figure's code from reset or chooseGrace.
    if (!graceShown)
        takı = static_cast<std::int16_t>(op3index + (durationShown ? op1index : 0) +
                                         (sizeShown ? op2index : 0) + (nuanceShown ? op5index : 0));
    return takı;
}

std::optional<int> ornamentPlacementGlyph(int code) {
    // Only what waits for a click to place it follows the pointer.
    if (!ornamentMovable(code)) return std::nullopt;
    const OrnamentFigure* f = ornamentFigure(code);
    if (!f || f->glyph == 0) return std::nullopt;
    return f->glyph;
}

std::int16_t ornamentGlyphSize(int code, std::int16_t current) {
    const OrnamentFamily* f = ornamentFamily(code);
    if (!f) return current;
    // Movable ornaments take 15 for half-size figures and 30 otherwise. Codes with no family keep
    // the current size.
    if (f->movable) return f->size == OrnamentSize::Half ? 15 : 30;
    // The codes that take no room are full size; the shared note leaves the size alone.
    return f->takesRoom ? current : 30;
}

void clearOrnament(ElementRecord& element) {
    element.OrnamentCode = 0;
    element.OrnamentX = 0;
    element.OrnamentStep = 0;
}

namespace {
ElementRecord* elementOf(LineRecord& line, int e) {
    // Element 0 and indices past Count or the slot array give null, so callers skip them.
    if (e < 1 || e > line.Count || e >= kElementSlots) return nullptr;
    return &line.Elements[static_cast<std::size_t>(e)];
}
}  // namespace

OrnamentOutcome takı_tamam(OrnamentDialogModel& model, LineRecord& line, int e, DrawingState& state,
                           EditHost& host) {
    model.composedCode();
    ElementRecord* element = elementOf(line, e);
    // An element that already carries an ornament hands it over to be placed anew.
    if (element && element->OrnamentCode > 0) {
        model.takı = element->OrnamentCode;
        clearOrnament(*element);
        host.redraw();
    }
    const int code = model.takı;
    // The size is set before the outcome is known, so even a refused code changes Beden.
    state.Beden = ornamentGlyphSize(code, state.Beden);
    // A movable code with a glyph, or a movable listed code without one, ends Armed. Only the
    // first case sets GezenTakı.
    if (auto glyph = ornamentPlacementGlyph(code)) {
        state.GezenTakı = static_cast<std::int16_t>(*glyph);
    } else if (hasNoPlaceOfItsOwn(code)) {
        // A common-note mark has no position of its own. Without an element there is
        // nothing to store it on (element 0 is the line's blank template).
        if (element) {
            element->OrnamentCode = static_cast<std::int16_t>(code);
            host.redraw();
        }
        return OrnamentOutcome::StoredAtOnce;
    } else if (!ornamentMovable(code) || !decodeOrnament(code, false).listed) {
        host.redraw();
        model.width = OrnamentDialogModel::kNarrowWidth;
        return OrnamentOutcome::Nothing;
    }
    model.width = OrnamentDialogModel::kNarrowWidth;
    return OrnamentOutcome::Armed;
}

OrnamentOutcome confirmOrnament(OrnamentDialogModel& model, LineRecord& line, EditorState& st,
                                DrawingState& state, EditHost& host) {
    const OrnamentOutcome o = takı_tamam(model, line, st.takıiçinseçilen, state, host);
    // Only an armed code waits for the press; StoredAtOnce and Nothing leave takıgezdir as it was.
    if (o == OrnamentOutcome::Armed) {
        st.takı = model.takı;
        st.takıgezdir = true;
    }
    return o;
}

bool placeOrnament(LineRecord& line, int e, int code, double x, double y, int staffOriginY) {
    ElementRecord* el = elementOf(line, e);
    if (!el) return false;
    // std::nearbyint rounds in the current rounding mode, which is to-nearest by default.
    auto r = [](double v) { return static_cast<std::int16_t>(std::nearbyint(v)); };
    const double xe = el->X + el->XShift;
    el->OrnamentCode = static_cast<std::int16_t>(code);
    if (isNote(el->Kind)) {
        // The step counts from the note head; the two codes whose glyphs hang from
        // their corner are measured from there.
        const double head = 5.0 * el->Kind + 10;
        const double dx = code == 500 ? 10 : code == 600 ? 13 : 0;
        const double dy = code == 500 ? 14 : code == 600 ? 15 : 0;
        el->OrnamentX = r(x - xe - dx);
        el->OrnamentStep = r(head - y - dy);
    } else {
        el->OrnamentX = r(x - xe);
        el->OrnamentStep = r(staffOriginY - y);
    }
    return true;
}

void Mn_TakıSil(LineRecord& line, std::int16_t& secim, EditHost& host) {
    if (ElementRecord* e = elementOf(line, secim)) clearOrnament(*e);
    // The selection is cleared even when it named no element.
    secim = 0;
    host.redraw();
}

void Mn_BaşkaTakı(LineRecord& line, std::int16_t secim, std::int16_t& takıiçinseçilen, EditHost& host) {
    if (ElementRecord* e = elementOf(line, secim)) {
        clearOrnament(*e);
        e->Redraw = 1;
    }
    host.redraw();
    // The selection becomes the target of the next confirmOrnament, whose takı_tamam arms the new
    // ornament for it.
    takıiçinseçilen = secim;
}

void Mn_Takıİptal(std::int16_t& secim, EditHost& host) {
    secim = 0;
    host.redraw();
}

// --- The user key signature ---------------------------------------------------------------

void ArzYaz(Canvas& picture, const QImage& atlas, const GlyphTable& glyphs, int x, int y, int komas) {
    const int glyph = accidentalGlyphCode(komas);
    QRect src;
    // A zero glyph or no source rectangle draws nothing. The glyph is AND-blitted one pixel above
    // y.
    if (glyph == 0 || !glyphSourceRect(glyphs, glyph, 60, src)) return;
    picture.andBlit(atlas, src, QPoint(x, y - 1));
}

void UserKeyDialogModel::load(const UserKeySignature& key) {
    // Only a key that save marked with "*" is read. Otherwise the dialog keeps its current komas.
    if (key.Defined.bytes[0] != '*') return;
    for (int d = 1; d <= 7; ++d)
        AccidentalKomas[static_cast<std::size_t>(d)] = key.Komas[static_cast<std::size_t>(d - 1)];
}

void UserKeyDialogModel::VScroll1_Change(int d, int value) {
    if (d < 1 || d > 7) return;
    // The slider's sign is inverted after clamping to ±8, so slider value 3 stores -3.
    AccidentalKomas[static_cast<std::size_t>(d)] = static_cast<std::int16_t>(-std::clamp(value, -8, 8));
}

void UserKeyDialogModel::Donat(Canvas& picture, const QImage& atlas, const GlyphTable& glyphs) const {
    picture.removePicture();
    picture.setBackColor(Qt::white);
    picture.clear();
    for (int y : {66, 98, 130, 162, 194}) picture.line(2, y, 212, y, Qt::black);
    int x = 2;
    for (int i = 0; i < 7; ++i) {
        const int d = kAccidentalOrder[static_cast<std::size_t>(i)];
        const int k = AccidentalKomas[static_cast<std::size_t>(d)];
        // The first seven entries of kAccidentalOrder draw only flats (negative komas), and the
        // next seven only sharps. For example, a flat on degree 3 sits at y 26, and degree 1 at 0
        // - 6 + 112 = 106.
        if (k >= 0) continue;
        // The two highest degrees take their flats an octave lower, inside the staff.
        ArzYaz(picture, atlas, glyphs, x, (d - 1) * 16 - 6 + (d <= 2 ? 112 : 0), k);
        x += 25;
    }
    for (int i = 7; i < 14; ++i) {
        const int d = kAccidentalOrder[static_cast<std::size_t>(i)];
        const int k = AccidentalKomas[static_cast<std::size_t>(d)];
        if (k <= 0) continue;
        ArzYaz(picture, atlas, glyphs, x, (d - 1) * 16 - 4, k);
        x += 25;
    }
}

void UserKeyDialogModel::save(UserKeySignature& key) const {
    for (int d = 1; d <= 7; ++d)
        key.Komas[static_cast<std::size_t>(d - 1)] = AccidentalKomas[static_cast<std::size_t>(d)];
    int x = 0;
    for (int i = 0; i < 14; ++i) {
        const int d = kAccidentalOrder[static_cast<std::size_t>(i)];
        const int k = AccidentalKomas[static_cast<std::size_t>(d)];
        // Offsets follow Donat's order and flat/sharp split, 12 apart. Degrees without an
        // accidental there keep their old offset. For example, two flats get 0 and 12, and Width
        // becomes 24 + 12 = 36.
        if (i < 7 ? k < 0 : k > 0) {
            key.XOffsets[static_cast<std::size_t>(d - 1)] = static_cast<std::uint8_t>(x);
            x += 12;
        }
    }
    key.Width = static_cast<std::uint8_t>(x + 12);
    // The mark lets load accept this key later.
    key.Defined.assignRaw("*");
}

}  // namespace zelmor
