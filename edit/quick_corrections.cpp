/*
 * Each step helper checks the element and computes the stepped field. On a value out of range it
 * warns through the host and returns false, leaving the element unchanged. düzelt takes the
 * selected element of the current line and passes the button to a helper or an inline change. It
 * redraws and refocuses only when something changed.
 */
#include "edit/quick_corrections.h"

#include "draw/line_scale.h"

namespace zelmor {

namespace {
// Timed kinds run from the first note kind to the rest kind, inclusive.
bool timed(const ElementRecord& e) { return e.Kind >= kFirstNoteKind && e.Kind <= kRestKind; }
}  // namespace

bool stepStaffPosition(ElementRecord& e, int delta, EditHost& host) {
    if (!isNote(e)) {
        host.warn("bu eleman bir nota değil");
        return false;
    }
    // For a note, Kind is its staff position: Kind 29 plus 1 gives 30, which is refused.
    const int k = e.Kind + delta;
    if (k < 1 || k > 29) {
        host.warn("porte sınırı");
        return false;
    }
    e.Kind = static_cast<std::uint8_t>(k);
    return true;
}

bool stepKoma(ElementRecord& e, int delta, EditHost& host) {
    if (!isNote(e)) {
        host.warn("bu eleman bir nota değil");
        return false;
    }
    // 15 is the natural sign, not a koma count: a step from it would make 14 or 16.
    if (e.AccidentalKoma == 15) {
        host.warn("bekar işaretine koma eklenemez");
        return false;
    }
    // For example, 8 plus 1 gives 9, which is refused; −8 is the lowest allowed.
    const int k = e.AccidentalKoma + delta;
    if (k < -8 || k > 8) {
        host.warn("koma sınırı");
        return false;
    }
    e.AccidentalKoma = static_cast<std::int16_t>(k);
    return true;
}

bool stepKomaVariant(ElementRecord& e, int delta, EditHost& host) {
    if (!isNote(e)) {
        host.warn("bu eleman bir nota değil");
        return false;
    }
    const int v = e.KomaVariant + delta;
    // A step outside −1..1 is refused silently, with no warning.
    if (v < -1 || v > 1) return false;
    e.KomaVariant = static_cast<std::int16_t>(v);
    return true;
}

bool makeShorter(ElementRecord& e, EditHost& host) {
    if (!timed(e) || e.NoteValue == 0) {
        host.warn("bu elemanın süresi yok");
        return false;
    }
    // The value is a denominator: 32 doubles to 64, and 64 itself is refused.
    if (e.NoteValue >= 64) {
        host.warn("daha kısa nota yazılamaz");
        return false;
    }
    e.NoteValue = static_cast<std::uint8_t>(e.NoteValue * 2);
    return true;
}

bool makeLonger(ElementRecord& e, EditHost& host) {
    if (!timed(e) || e.NoteValue == 0) {
        host.warn("bu elemanın süresi yok");
        return false;
    }
    if (e.NoteValue <= 1) {
        host.warn("daha uzun nota yazılamaz");
        return false;
    }
    // Halving: 2 becomes 1, and 1 is refused above.
    e.NoteValue = static_cast<std::uint8_t>(e.NoteValue / 2);
    return true;
}

bool refuseBeamedValueChange(const ElementRecord& e, EditHost& host) {
    if (e.BeamMarker == 0) return false;
    host.warn(kBeamedValueFixed);
    return true;
}

}  // namespace zelmor

namespace zelmor {

bool düzelt(Score& score, EditorState& st, EditHost& host, QuickButton button) {
    LineRecord& line = score.CurrentLine;
    const int c = st.SelectedElement;
    // A selection outside 1..Count changes nothing and skips the redraw.
    if (c < 1 || c > line.Count) return false;
    ElementRecord& e = line.Elements[static_cast<std::size_t>(c)];
    bool changed = false;
    switch (button) {
        case QuickButton::Pest:
            changed = stepStaffPosition(e, +1, host);
            break;
        case QuickButton::Tiz:
            changed = stepStaffPosition(e, -1, host);
            break;
        case QuickButton::KomaDown:
            changed = stepKoma(e, -1, host);
            break;
        case QuickButton::KomaUp:
            changed = stepKoma(e, +1, host);
            break;
        case QuickButton::VariantDown:
        case QuickButton::VariantUp:
            // changed is set whatever the step returns, so these buttons always redraw.
            stepKomaVariant(e, button == QuickButton::VariantUp ? +1 : -1, host);
            changed = true;
            break;
        case QuickButton::Flip:
            // Editor-only kinds and beamed elements are left as they are.
            if (e.Kind >= kEditorElementKind || e.BeamMarker != 0) break;
            if (!stemDown(e)) {
                setStemDown(e, true);
                // Stem down gives width 12; stem up takes the width that matches its value.
                e.Width = 12;
            } else {
                setStemDown(e, false);
                e.Width = static_cast<std::uint8_t>(stemUpWidth(e.NoteValue));
            }
            changed = true;
            break;
        case QuickButton::Shorter:
            // The conditions run in order, so the beam warning comes only for a kind that passes.
            // A value of 32 stops here silently, so this button never reaches 64.
            if (e.Kind > kRepeatMeasureKind || refuseBeamedValueChange(e, host) || e.NoteValue == 32) break;
            changed = makeShorter(e, host);
            if (changed && stemUp(e)) e.Width = static_cast<std::uint8_t>(stemUpWidth(e.NoteValue));
            break;
        case QuickButton::Longer:
            if (e.Kind >= 26 || refuseBeamedValueChange(e, host) || e.NoteValue == 1) break;
            changed = makeLonger(e, host);
            // A stem-up note whose value ends under 8, for example 4 after halving 8, gets width
            // 12.
            if (changed && stemUp(e) && e.NoteValue < 8) e.Width = 12;
            break;
    }
    if (!changed) return false;
    host.redraw();
    host.focusCanvas();
    return true;
}

}  // namespace zelmor
