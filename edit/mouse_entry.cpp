/*
 * Turns pointer moves and presses on the edit canvas into feedback and edits of CurrentLine.
 * Picture1_MouseMove reads the pointer into a staff position and pointer style, and keeps the last
 * rounded pointer in iconx/icony. Picture1_MouseDown settles in a fixed order: a waiting
 * expression or ornament, then a pending paste, then gestures, then a pending accidental on a hit
 * note. Anything else inserts the pen's element through insertPenElement. A pending accidental is
 * used once: whichever path applies it also clears it and the palette highlight.
 */
#include "edit/mouse_entry.h"

#include <algorithm>
#include <cmath>

#include "draw/glyph_blits.h"
#include "draw/line_scale.h"
#include "edit/element_slots.h"
#include "edit/handles.h"
#include "edit/ornament_dialogs.h"
#include "edit/text_dialogs.h"
#include "model/rounding.h"

namespace zelmor {

namespace {

// Paints the accidental strip plain again and forgets the pending accidental.
void usePendingAccidental(EditorState& st, EditHost& host) {
    st.PendingAccidental = 0;
    st.PaletteHighlight[1].reset();
    host.paletteChanged();
}

}  // namespace

int pointerPositionAt(double y) {
    // Five pixels per position, offset by 2 before and after the division. For example, y 60 gives
    // 62 / 5.0 = 12.4, which truncates to 12, so the position is 10. Results outside the staff are
    // clamped to 1..29.
    const int p = static_cast<int>(std::trunc(static_cast<int>(roundHalfEven(y + 2)) / 5.0)) - 2;
    return std::clamp(p, 1, 29);
}

std::optional<std::string> noteNameAt(double y) {
    static const char* const kNames[] = {"fa", "mi", "re", "do", "si", "la", "sol"};
    if (y < 24 || y > 118) return std::nullopt;
    // Bands of five pixels from y 24 down the scale: fa, mi, re, do, si, la, sol, fa, ...
    const int band = static_cast<int>(std::floor(y - 24)) / 5;
    // The names repeat every seven bands. For example, y 118 is band 94 / 5 = 18, and 18 % 7 = 4
    // gives "si".
    return std::string(kNames[band % 7]);
}

std::vector<int> ledgerLinesAt(int p) {
    std::vector<int> ys;
    // Each threshold adds one more line farther from the staff, above for low positions and below
    // for high ones. Position 3 gets 50, 40 and 30; positions 9..19 get none.
    if (p <= 8) ys.push_back(50);
    if (p <= 6) ys.push_back(40);
    if (p <= 4) ys.push_back(30);
    if (p <= 2) ys.push_back(20);
    if (p >= 20) ys.push_back(110);
    if (p >= 22) ys.push_back(120);
    if (p >= 24) ys.push_back(130);
    if (p >= 26) ys.push_back(140);
    if (p >= 28) ys.push_back(150);
    return ys;
}

int hitNote(const LineRecord& line, double x) {
    // Only indices 1..Count are searched, and never past the slot array. Kinds above kLastNoteKind
    // are skipped, so non-notes can't take an accidental.
    for (int i = 1; i <= line.Count && i < kElementSlots; ++i) {
        const ElementRecord& e = line.Elements[static_cast<std::size_t>(i)];
        if (e.Kind > kLastNoteKind) continue;
        const int c = static_cast<int>(roundHalfEven(e.X + e.XShift + e.Width / 2.0));
        // The window is open: x exactly 8 pixels from the rounded centre misses.
        if (c - 8 < x && x < c + 8) return i;
    }
    return 0;
}

bool applyAccidental(ElementRecord& e, int v) {
    const int a = std::abs(v);
    // Three bands encode three forms. 0..15 is komas as they are; 16..240 is komas times 16 with a
    // natural, so -48 gives -3 with NaturalBefore; 256..3840 is komas times 256 in parentheses.
    // Values in 241..255 or above 3840 return false and leave the element untouched.
    if (a <= 15) {
        e.AccidentalKoma = static_cast<std::int16_t>(v);
        e.NaturalBefore = 0;
        e.AccidentalInParens = 0;
    } else if (a >= 16 && a <= 240) {
        e.AccidentalKoma = static_cast<std::int16_t>(roundHalfEven(v / 16.0));
        e.NaturalBefore = kTrue;
        e.AccidentalInParens = 0;
    } else if (a >= 256 && a <= 3840) {
        e.AccidentalKoma = static_cast<std::int16_t>(roundHalfEven(v / 256.0));
        e.NaturalBefore = 0;
        e.AccidentalInParens = kTrue;
    } else {
        return false;
    }
    // Only a successful write resets the variant.
    e.KomaVariant = 0;
    return true;
}

void Option1_Click(Score& score, EditorState& st, EditHost& host, EditMode mode) {
    st.mode = mode;
    // A repeat bracket ranges over elements, so on an empty line the mode falls back to Normal
    // after the message.
    if (mode == EditMode::Volta && score.CurrentLine.Count == 0) {
        host.message("satır boş ! ");
        st.mode = EditMode::Normal;
    }
    host.focusCanvas();
}

PointerFeedback Picture1_MouseMove(EditorState& st, const MousePreferences& prefs, int buttons, double x,
                                   double y) {
    PointerFeedback f;
    st.iconx = static_cast<int>(roundHalfEven(x));
    st.icony = static_cast<int>(roundHalfEven(y));
    f.x = st.iconx;
    // A pending placement shows its image at the pointer and nothing else.
    if (st.takıgezdir) {
        f.ghost = PointerFeedback::Ghost::Ornament;
        return f;
    }
    if (st.ifadegezdir) {
        f.ghost = PointerFeedback::Ghost::Expression;
        return f;
    }
    const bool normal = st.mode == EditMode::Normal;
    if (!st.PastePending && prefs.pointer == PointerStyle::NoteNames && normal) {
        if (auto name = noteNameAt(y)) {
            f.pointer = PointerFeedback::Pointer::NoteName;
            f.noteName = *name;
        } else {
            f.pointer = PointerFeedback::Pointer::Cross;
        }
    }
    // The range gestures draw their rubber bands instead.
    const bool left = buttons & 1, right = buttons & 2;
    // During these rubber-band drags, PointerPosition is not updated.
    if ((st.mode == EditMode::Crescendo && left) || (normal && right) || (st.mode == EditMode::Volta && left))
        return f;
    st.PointerPosition = pointerPositionAt(y);
    // Ledger lines are left out while a mark or curve handle is dragged.
    if (prefs.ledgerLines && normal && !st.handles.MarkHandleDragging && !st.handles.CurveHandleDragging) {
        f.restoreCanvas = true;
        f.ledgerLines = ledgerLinesAt(st.PointerPosition);
    }
    if (st.PastePending) return f;
    if (prefs.pointer == PointerStyle::RoundTarget && normal)
        f.pointer =
            st.PointerPosition <= 25 ? PointerFeedback::Pointer::Target : PointerFeedback::Pointer::Cross;
    return f;
}

void drawPlacementGhost(DrawingContext& ctx, PointerFeedback::Ghost ghost, int x, int y) {
    if (ghost == PointerFeedback::Ghost::Ornament) {
        MovePicToTakı(ctx, x, y);
        // The guide lines are drawn across the full canvas width at these fixed heights.
        for (int gy : {20, 30, 40, 50, 110, 120}) ctx.Picture1.line(0, gy, 1000, gy, QColor(200, 255, 255));
    } else if (ghost == PointerFeedback::Ghost::Expression) {
        DrawCursorSymbol(ctx, x, y);
    }
}

namespace {

PressOutcome insertPenElement(Score& score, EditorState& st, EditHost& host, const MousePreferences& prefs,
                              double x) {
    LineRecord& l = score.CurrentLine;
    auto E = [&](int i) -> ElementRecord& { return l.Elements[static_cast<std::size_t>(i)]; };
    if (l.Count >= kMaxLineElements) {
        host.warn("satır doldu");
        return PressOutcome::Refused;
    }
    // pointerPositionAt never yields a negative value; a negative PointerPosition can only come
    // from elsewhere in EditorState.
    if (st.PointerPosition < 0) return PressOutcome::Nothing;
    std::string stem;
    // The stem side follows the pointer position. If the position is outside 1..29, the stem stays
    // empty and PenWidth keeps its old value.
    if (st.PointerPosition >= 1 && st.PointerPosition <= 14) {
        stem = kStemDown;
        st.PenWidth = kEditLineScale.notaxNormal;  // the pen writes full-size notes
    } else if (st.PointerPosition >= 15 && st.PointerPosition <= 29) {
        stem = kStemUp;
        st.PenWidth = stemUpWidth(st.PenNoteValue);
    }
    const int keptNoteValue = st.PenNoteValue;
    // A pending element replaces the kind, note value and width, but not the stem chosen above. It
    // is cleared on every path below, even when the insertion is refused.
    if (st.Pending.Kind != kEmptyKind) {
        st.PointerPosition = st.Pending.Kind;
        st.PenNoteValue = st.Pending.NoteValue;
        st.PenWidth = st.Pending.Width;
    }
    st.Pending = {};
    // Every exit after this point puts back the pen's own note value, so a pending element's value
    // doesn't stick to the pen.
    auto restorePen = [&] { st.PenNoteValue = keptNoteValue; };

    auto xOf = [&](int i) { return E(i).X + E(i).XShift; };
    for (int i = 1; i <= l.Count; ++i)
        if (x == xOf(i)) {
            restorePen();
            return PressOutcome::Nothing;
        }
    int p = 0;
    // p is the index the new element takes. It is 1 before the first element, Count + 1 after the
    // last, otherwise the right-hand neighbour's index. It stays 0 only if no adjacent pair
    // brackets x.
    if (l.Count == 0 || x < xOf(1)) {
        p = 1;
    } else if (x > xOf(l.Count)) {
        p = l.Count + 1;
    } else {
        for (int i = 1; i < l.Count; ++i)
            if (xOf(i) < x && x < xOf(i + 1)) {
                p = i + 1;
                break;
            }
    }
    if (p == 0) {
        restorePen();
        return PressOutcome::Nothing;
    }
    // The new element would precede the element now at p. If that element is inside or ends a beam
    // group or triplet, the new one would split the span. Inserting at the end never can.
    if (p > 1 && p <= l.Count) {
        const ElementRecord& next = E(p);
        if (next.BeamMarker == SpanInside || next.BeamMarker == SpanLast) {
            host.warn("gurup içine giremez");
            restorePen();
            return PressOutcome::Refused;
        }
        if (next.Triplet.Marker == SpanInside || next.Triplet.Marker == SpanLast) {
            host.warn("Triole içine giremez");
            restorePen();
            return PressOutcome::Refused;
        }
    }
    openSlot(l, p);
    ElementRecord& n = E(p);
    n.Kind = static_cast<std::uint8_t>(st.PointerPosition);
    n.NoteValue = static_cast<std::uint8_t>(st.PenNoteValue);
    n.Width = static_cast<std::uint8_t>(st.PenWidth);
    n.Stem.assignRaw(stem);
    n.NoteSize = kFullNoteSize;
    host.setQuickCorrectionsEnabled(true);
    st.SelectedElement = static_cast<std::int16_t>(p);
    if (st.PendingAccidental != 0) {
        applyAccidental(n, st.PendingAccidental);
        usePendingAccidental(st, host);
    }
    // Count grows only after the slot is filled. A pending accidental goes onto the new element
    // when no note was hit.
    l.Count = static_cast<std::uint8_t>(l.Count + 1);
    // A key signature or usul takes its code from the editor, or 0 when none is chosen.
    if (n.Kind == kKeySignatureKind) n.SubCode = static_cast<std::uint8_t>(st.KeySignatureCode.value_or(0));
    if (n.Kind == kUsulKind) n.SubCode = static_cast<std::uint8_t>(st.UsulCode.value_or(0));
    restorePen();
    n.X = static_cast<std::int16_t>(roundHalfEven(x));
    host.redraw();
    if (prefs.warningSounds && isNote(n.Kind)) host.playNoteTone(n.Kind);
    return PressOutcome::Inserted;
}

}  // namespace

PressOutcome Picture1_MouseDown(Score& score, EditorState& st, EditHost& host, const MousePreferences& prefs,
                                int button, int, double x, double y) {
    host.leaveHandleMode();
    Mn_Edit_Click(st.handles);
    host.setQuickCorrectionsEnabled(false);
    // A pending placement takes the press, whatever the button and the mode. The
    // expression goes where its image was last drawn.
    if (st.ifadegezdir) {
        // The expression goes to iconx/icony from the last move, not to the press point. The
        // ornament below uses the press x and y.
        placeExpression(score.CurrentLine, st.İfadeSıraNo, st.iconx, st.icony);
        st.ifadegezdir = false;
        host.redraw();
        return PressOutcome::ExpressionPlaced;
    }
    if (st.takıgezdir) {
        placeOrnament(score.CurrentLine, st.takıiçinseçilen, st.takı, x, y, kEditStaffOriginY);
        st.takıgezdir = false;
        host.redraw();
        return PressOutcome::OrnamentPlaced;
    }
    if (st.PastePending) return PressOutcome::Paste;
    // Right presses and every non-Normal mode go to the window's gesture handling.
    if (button == 2 || st.mode != EditMode::Normal) return PressOutcome::Gesture;
    (void)y;
    if (st.PendingAccidental != 0) {
        // A press that misses every note falls through and inserts the pen element, which then
        // receives the accidental.
        if (const int hit = hitNote(score.CurrentLine, x)) {
            applyAccidental(score.CurrentLine.Elements[static_cast<std::size_t>(hit)], st.PendingAccidental);
            host.redraw();
            usePendingAccidental(st, host);
            return PressOutcome::Accidental;
        }
    }
    return insertPenElement(score, st, host, prefs, x);
}

}  // namespace zelmor
