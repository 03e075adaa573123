/*
 * Carries out the edit canvas's key presses on the current line. Picture1_KeyDown screens each
 * key, then sends it to the note grouping and slurring, the handle nudger or the Keys table. For
 * one key, Keys holds the score, the editor state, the host and the context. Each of its handlers
 * checks that the cursor stands on an element it may change, edits that element's fields, then
 * runs its follow-up steps in the given order through then(). The cursor is SelectedElement and
 * the selection is secim; many handlers copy the cursor into secim before calling span and palette
 * operations that read it.
 */
#include "edit/keyboard_entry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "draw/line_scale.h"
#include "edit/beam_groups.h"
#include "edit/editing_buttons.h"
#include "edit/element_palette.h"
#include "edit/element_slots.h"
#include "edit/key_codes.h"
#include "edit/quick_corrections.h"
#include "edit/spans.h"
#include "model/rounding.h"

namespace zelmor {

namespace {

// Positions up to the middle line get a down stem and lower ones an up stem; a smaller Kind is
// higher on the staff.
std::string stemFor(int position) { return position <= kMiddleLinePosition ? kStemDown : kStemUp; }
void setStem(ElementRecord& e, const std::string& s) { e.Stem.assignRaw(s); }

struct Keys {
    Score& score;
    EditorState& st;
    EditHost& host;
    const KeyboardContext& ctx;

    LineRecord& line() { return score.CurrentLine; }
    // The cursor is 1-based; hasCursor accepts only 1 through the line's count.
    int cursor() const { return st.SelectedElement; }
    ElementRecord& element(int i) { return score.CurrentLine.Elements[static_cast<std::size_t>(i)]; }
    bool hasCursor() const {
        return st.SelectedElement >= 1 && st.SelectedElement <= score.CurrentLine.Count;
    }

    void markCursorForRedraw() {
        if (hasCursor()) element(cursor()).Redraw = 1;
    }
    void selectCursor() { st.secim = st.SelectedElement; }

    // What follows a key's change, each key with its own steps in its own order.
    enum class Step {
        SelectCursor,  // the element at the cursor becomes the selection
        MarkCursor,    // it is drawn again with the line
        Redraw,
        Focus,  // the keys go back to the edit canvas
    };
    using enum Step;
    // Steps run in the listed order, so SelectCursor before Redraw lets the redraw see the new
    // selection.
    void then(std::initializer_list<Step> steps) {
        for (Step step : steps) switch (step) {
                case SelectCursor:
                    selectCursor();
                    break;
                case MarkCursor:
                    markCursorForRedraw();
                    break;
                case Redraw:
                    host.redraw();
                    break;
                case Focus:
                    host.focusCanvas();
                    break;
            }
    }

    void caption() {
        // With Caps Lock on, the caption shows the cursor's element number and its triplet marker
        // (0 without a cursor); otherwise it shows the program's name and version.
        if (ctx.locks.capsLockOn()) {
            const int marker = hasCursor() ? element(cursor()).Triplet.Marker : 0;
            host.setCaption(std::to_string(cursor()) + "  nolu eleman:   " + "Triole poz." +
                            std::to_string(marker));
        } else {
            host.setCaption("Zelmor V" + std::to_string(ctx.programVersion));
        }
    }

    // Up and Down: one staff position (no shift), the whole beam group (shift 1) or an
    // octave (shift 2).
    void stepPitch(bool up, int shift) {
        if (!hasCursor()) return;
        // Shift values other than 0, 1 and 2 move nothing.
        const bool moved = shift == 0   ? stepNote(element(cursor()), up)
                           : shift == 1 ? stepBeamGroup(up)
                           : shift == 2 ? stepOctave(element(cursor()), up)
                                        : false;
        if (moved) then({MarkCursor, Redraw, Focus});
    }

    static bool stepNote(ElementRecord& e, bool up) {
        // Positions run from 1 to 29: up needs at least 2 and down at most 28. Only an unbeamed
        // note gets its stem reset.
        if (up ? !(e.Kind >= 2 && e.Kind <= 29) : !(e.Kind >= 1 && e.Kind <= 28)) return false;
        e.Kind = static_cast<std::uint8_t>(e.Kind + (up ? -1 : 1));
        if (e.BeamMarker == 0) setStem(e, stemFor(e.Kind));
        return true;
    }

    bool stepBeamGroup(bool up) {
        const ElementRecord& e = element(cursor());
        if (e.BeamMarker == 0) return false;
        int first = cursor(), last = cursor();
        // The cursor may be on any member. Unless it is the last, the last is searched for
        // forward; unless it is the first, the first is searched for backward.
        if (e.BeamMarker != SpanLast) {
            last = 0;
            for (int j = cursor() + 1; j <= line().Count; ++j)
                if (element(j).BeamMarker == SpanLast) {
                    last = j;
                    break;
                }
        }
        if (e.BeamMarker != SpanFirst) {
            first = 0;
            for (int j = cursor() - 1; j >= 1; --j)
                if (element(j).BeamMarker == SpanFirst) {
                    first = j;
                    break;
                }
        }
        if (first == 0 || last == 0) return false;  // a broken group is left alone
        // Every member is checked before any of them moves, so the group moves as a whole or not
        // at all.
        for (int j = first; j <= last; ++j) {
            // Only notes move; a group holding anything else is not stepped at all.
            if (!isNote(element(j))) return false;
            if (up ? element(j).Kind < 2 : element(j).Kind > 28) return false;
        }
        for (int j = first; j <= last; ++j)
            element(j).Kind = static_cast<std::uint8_t>(element(j).Kind + (up ? -1 : 1));
        return true;
    }

    static bool stepOctave(ElementRecord& e, bool up) {
        if (!isNote(e) || e.BeamMarker != 0) return false;
        // An octave is 7 positions: up needs Kind 8 or more and down 22 or less. Example: Kind 10
        // moved up becomes 3.
        if (up ? e.Kind < 8 : e.Kind > 22) return false;
        e.Kind = static_cast<std::uint8_t>(e.Kind + (up ? -7 : 7));
        setStem(e, stemFor(e.Kind));
        return true;
    }

    // Left, Right, Home and End move the cursor along the line.
    void moveCursor(int key) {
        switch (key) {
            case vk::Left:
                // Left stops at element 1 and Right at the last element; only these two update the
                // caption.
                if (cursor() <= 1) return;
                --st.SelectedElement;
                then({MarkCursor, Redraw, Focus});
                caption();
                return;
            case vk::Right:
                if (cursor() >= line().Count) return;
                ++st.SelectedElement;
                then({MarkCursor, Redraw, Focus});
                caption();
                return;
            case vk::End:
                if (line().Count < 2) return;
                st.SelectedElement = line().Count;
                then({MarkCursor, Redraw, Focus});
                return;
            case vk::Home:
                if (line().Count < 2) return;
                // Home skips a key signature in slot 1; Home and End both need at least two
                // elements.
                st.SelectedElement = element(1).Kind == kKeySignatureKind ? 2 : 1;
                then({MarkCursor, Redraw, Focus});
                return;
        }
    }

    // B, D and N step the accidental through its cycle.
    void cycleAccidental(int key) {
        if (!hasCursor()) return;
        std::int16_t& k = element(cursor()).AccidentalKoma;
        // Example: B steps 0 → -5 → -4 → -1 → 0 and D steps 0 → 4 → 5 → 1 → 0; N toggles between
        // 15 and 0.
        k = static_cast<std::int16_t>(key == vk::B   ? flatCycle(k)
                                      : key == vk::D ? sharpCycle(k)
                                                     : naturalToggle(k));
        then({SelectCursor, MarkCursor, Redraw, Focus});
    }

    // The dot toggles; K doubles the note value (longer), U halves it (shorter).
    void changeDuration(int key) {
        if (!hasCursor()) return;
        ElementRecord& e = element(cursor());
        // The dot toggles only on notes. K and U need Kind up to kRepeatMeasureKind, and
        // refuseBeamedValueChange may refuse them.
        if (key == vk::Period || key == vk::Decimal) {
            if (!isNote(e)) return;
            toggleDot(e);
            then({MarkCursor, Redraw, Focus});
            return;
        }
        if (e.Kind > kRepeatMeasureKind || refuseBeamedValueChange(e, host)) return;
        if (key == vk::K) {
            // Values stay within 1 to 64. Halving rounds half to even: 3 halves to 1.5, which is
            // stored as 2.
            if (e.NoteValue >= 64) return;
            e.NoteValue = static_cast<std::uint8_t>(e.NoteValue * 2);
        } else {
            if (e.NoteValue <= 1) return;
            e.NoteValue = static_cast<std::uint8_t>(roundHalfEven(e.NoteValue / 2.0));
        }
        then({SelectCursor, MarkCursor, Redraw, Focus});
    }

    // A stem-down note's head sits left of its stem, so the dot shifts it back and forth.
    static void toggleDot(ElementRecord& e) {
        const bool down = stemDown(e);
        // XShift moves by 6 only for stem-down notes, so toggling twice restores it.
        if (e.Dot == 1) {
            e.Dot = 0;
            if (down) e.XShift = static_cast<std::int16_t>(e.XShift + 6);
        } else {
            e.Dot = 1;
            if (down) e.XShift = static_cast<std::int16_t>(e.XShift - 6);
        }
    }

    void rest() {
        if (!hasCursor()) return;
        ElementRecord& e = element(cursor());
        if (!isNote(e)) return;
        // A note becomes a rest only if it carries none of the marks checked here; the first check
        // that fails leaves it unchanged.
        if (e.BeamMarker != 0 || e.Triplet.Marker != 0) return;
        if (e.SignAbove == 1 || e.Dot == 1) return;
        // The syllable link is dropped, with a message, before the later checks, so a note refused
        // below still loses its link.
        if (e.SyllableLinked == 1) {
            host.message("notaya bağlı hece sağa kayacaktır.");
            e.SyllableLinked = 0;
        }
        if (e.Puadork == 1 || e.Pizzicato == 1) return;
        auto endsAt = [](std::uint8_t m) { return m == SpanFirst || m == SpanLast; };
        if (endsAt(e.SlurContinuation.Marker) || endsAt(e.Volta.Marker) || endsAt(e.SyllableLineMarker) ||
            endsAt(e.CrescendoMarker) || endsAt(e.SazMarker))
            return;
        for (const SlurLayer& l : e.Slur)
            if (endsAt(l.Marker)) return;
        if (e.OrnamentCode >= 1) return;
        selectCursor();
        e.Kind = kRestKind;
        then({MarkCursor, Redraw, Focus});
    }

    void deleteAtCursor() {
        if (line().Count == 0 || !hasCursor()) return;
        selectCursor();
        const int was = cursor();
        // deleteElement works on the selection, which selectCursor has just set to the cursor.
        deleteElement(line(), st.secim);
        finishPaletteOperation(st, host);
        // Deleting the last element leaves the cursor past the end, so the cursor steps back one.
        if (was > line().Count) st.SelectedElement = static_cast<std::int16_t>(was - 1);
        then({MarkCursor, Redraw, Focus});
    }

    // P steps puadork → pizzicato → neither.
    void cyclePuadorkAndPizzicato() {
        if (!hasCursor() || element(cursor()).Kind > kRepeatMeasureKind) return;
        ElementRecord& e = element(cursor());
        // The cycle is none → puadork → pizzicato → none. With both set (t = 2) nothing changes,
        // but the follow-up still runs.
        const int t = e.Pizzicato + e.Puadork;
        if (t == 0) {
            e.Puadork = 1;
        } else if (t == 1 && e.Puadork == 1) {
            e.Puadork = 0;
            e.Pizzicato = 1;
        } else if (t == 1 && e.Pizzicato == 1) {
            e.Puadork = 0;
            e.Pizzicato = 0;
        }
        then({SelectCursor, MarkCursor, Redraw, Focus});
    }

    // H links the note to a syllable or unlinks it; unlinking the start of a syllable
    // line cancels that line.
    void toggleSyllableLink() {
        if (!hasCursor() || !isNote(element(cursor()))) return;
        ElementRecord& e = element(cursor());
        if (e.SyllableLinked == 1) {
            e.SyllableLinked = 0;
            e.SyllableShift = 0;
            // hececiziptal reads the selection, so the selection is set from the cursor first.
            if (e.SyllableLineMarker == SpanFirst) {
                st.secim = st.SelectedElement;
                hececiziptal(line(), st.secim);
            }
        } else {
            e.SyllableLinked = 1;
        }
        then({MarkCursor, Redraw, Focus});
    }

    // A, M, T, Y and C run their palette cell's operation on the note, with the palette's
    // own follow-up before the key's.
    void paletteLetter(int key) {
        if (!hasCursor() || !isNote(element(cursor()))) return;
        selectCursor();
        ElementRecord& e = element(cursor());
        // finishPaletteOperation runs before the key's own steps; only A and M skip the focus
        // step.
        bool focus = true;  // the stem marks leave the keys where they are
        switch (key) {
            case vk::A:
                cycleStemMark(e, true);
                focus = false;
                break;
            case vk::M:
                cycleStemMark(e, false);
                focus = false;
                break;
            case vk::T:
                toggleSignAbove(e);
                break;
            case vk::Y:
                toggleSlurContinuation(e);
                break;
            case vk::C:
                flipStem(line(), cursor(), host);
                break;
        }
        finishPaletteOperation(st, host);
        then({SelectCursor, MarkCursor, Redraw});
        if (focus) then({Focus});
    }

    // L cancels the note's slurs on every layer where it is an end, O its volta, S its
    // saz mark and G its beam group.
    void cancelSpan(int key) {
        if (!hasCursor()) return;
        // S works on any Kind up to kRestKind, and the other keys on notes only; G also needs a
        // beamed note.
        if (key == vk::S ? element(cursor()).Kind > kRestKind : !isNote(element(cursor()))) return;
        if (key == vk::G && element(cursor()).BeamMarker == 0) return;
        selectCursor();
        switch (key) {
            case vk::L:
                for (int k = 1; k <= 4; ++k) {
                    const int m = element(cursor()).Slur[static_cast<std::size_t>(k - 1)].Marker;
                    // Only the layers where this note starts or ends a slur are cancelled.
                    if (m == SpanFirst || m == SpanLast) yayiptal(line(), st.secim, k);
                }
                break;
            case vk::O:
                dolapiptal(line(), st.secim);
                break;
            case vk::S:
                saziptal(line(), st.secim);
                break;
            case vk::G:
                bagiptal(line(), st.secim);
                st.secim = 0;
                then({SelectCursor, MarkCursor, Redraw, Focus});
                return;
        }
        then({SelectCursor, MarkCursor, Redraw, Focus});
    }

    // Keypad + and - step how the beams join the next note; / splits the group after the
    // note and * joins two groups there.
    void editBeamJoin(int key) {
        if (!hasCursor()) return;
        if (key == vk::Add || key == vk::Subtract) {
            if (!isNote(element(cursor())) || element(cursor()).BeamMarker == SpanLast) return;
            const int code = element(cursor()).BeamJoinCode;
            if (key == vk::Add) {
                // Add raises the code by 3 and wraps: 0, 3, 6, 9, 0; 1, 4, 7, 1; 2, 5, 8, 2.
                // Example: 7 + 3 = 10, which is above 9, so the code becomes 1.
                const int next = code + 3;
                element(cursor()).BeamJoinCode =
                    static_cast<std::uint8_t>(next == 12 ? 0 : (next > 9 ? next - 9 : next));
            } else if (code <= 8) {
                // Within a level: equal ends → stub right → stub left → equal ends.
                static constexpr int kNext[9] = {2, 0, 1, 5, 3, 4, 8, 6, 7};
                // Code 9 has no entry here, so Subtract leaves it as it is.
                element(cursor()).BeamJoinCode = static_cast<std::uint8_t>(kNext[code]);
            }
            then({SelectCursor, MarkCursor, Redraw, Focus});
            return;
        }
        // Splitting and joining both need an element after the cursor.
        if (cursor() >= line().Count) return;
        ElementRecord &here = element(cursor()), &next = element(cursor() + 1);
        if (key == vk::Divide) {
            // A split is made only between two inner members, and a join only where one group ends
            // just before the next starts. Either way both stems go back to the rounded standard
            // length and the join code to 0.
            if (here.BeamMarker != SpanInside || next.BeamMarker != SpanInside) return;
            here.BeamMarker = SpanLast;
            next.BeamMarker = SpanFirst;
        } else {
            if (here.BeamMarker != SpanLast || next.BeamMarker != SpanFirst) return;
            here.BeamMarker = next.BeamMarker = SpanInside;
        }
        here.StemAdjust = next.StemAdjust = roundHalfEven(kStemLength);
        here.BeamJoinCode = 0;
        then({SelectCursor, Redraw, Focus});
    }

    // The table of keys, by family.
    void table(int key, int shift) {
        switch (key) {
            case vk::Space:
                return appendBarLine(score, st, host);
            case vk::Up:
            case vk::Down:
                return stepPitch(key == vk::Up, shift);
            case vk::Left:
            case vk::Right:
            case vk::Home:
            case vk::End:
                return moveCursor(key);
            case vk::B:
            case vk::D:
            case vk::N:
                return cycleAccidental(key);
            case vk::Period:
            case vk::Decimal:
            case vk::K:
            case vk::U:
                return changeDuration(key);
            case vk::E:
                return rest();
            case vk::Delete:
                return deleteAtCursor();
            case vk::P:
                return cyclePuadorkAndPizzicato();
            case vk::H:
                return toggleSyllableLink();
            case vk::A:
            case vk::M:
            case vk::T:
            case vk::Y:
            case vk::C:
                return paletteLetter(key);
            case vk::L:
            case vk::O:
            case vk::S:
            case vk::G:
                return cancelSpan(key);
            case vk::Add:
            case vk::Subtract:
            case vk::Divide:
            case vk::Multiply:
                return editBeamJoin(key);
            default:
                // Keypad 1 to 7 with no modifier write a note; the digit is the key minus Numpad0,
                // so Numpad3 gives 3.
                if (key >= vk::Numpad1 && key <= vk::Numpad7 && shift == 0)
                    writeKeypadNote(score, st, host, key - vk::Numpad0);
                return;
        }
    }
};

}  // namespace

// Any koma outside the cycle starts it again at -5.
int flatCycle(int koma) {
    switch (koma) {
        case 0:
            return -5;
        case -5:
            return -4;
        case -4:
            return -1;
        case -1:
            return 0;
        default:
            return -5;
    }
}

// Any koma outside the cycle starts it again at 4.
int sharpCycle(int koma) {
    switch (koma) {
        case 0:
            return 4;
        case 4:
            return 5;
        case 5:
            return 1;
        case 1:
            return 0;
        default:
            return 4;
    }
}

int naturalToggle(int koma) { return koma == 15 ? 0 : 15; }

void appendBarLine(Score& score, EditorState& st, EditHost& host) {
    LineRecord& l = score.CurrentLine;
    if (l.Count + 1 > kMaxLineElements) {
        host.message("satır doldu");
        return;
    }
    // The slot after the last is opened before Count grows.
    openSlot(l, l.Count + 1);
    l.Count = static_cast<std::uint8_t>(l.Count + 1);
    ElementRecord& e = l.Elements[l.Count];
    // The kind appended is kept in SpaceBarKind, so the next Space appends the same kind; 0 means
    // the default bar line.
    e.Kind = static_cast<std::uint8_t>(st.SpaceBarKind == 0 ? kBarLineKind : st.SpaceBarKind);
    e.Width = 5;
    e.Redraw = 1;
    host.redraw();
    host.focusCanvas();
    st.SelectedElement = l.Count;
    st.SpaceBarKind = e.Kind;
}

void writeKeypadNote(Score& score, EditorState& st, EditHost& host, int digit) {
    // Digit 1 writes value 64 and each following digit halves it, down to 1 for digit 7; entry 0
    // is never read.
    static constexpr int kValues[] = {0, 64, 32, 16, 8, 4, 2, 1};
    if (digit < 1 || digit > 7) return;
    LineRecord& l = score.CurrentLine;
    auto element = [&](int i) -> ElementRecord& { return l.Elements[static_cast<std::size_t>(i)]; };
    if (l.Count + 1 > kMaxLineElements) {
        host.message("satır doldu");
        return;
    }
    int cursor = st.SelectedElement;
    const bool empty = l.Count == 0;
    // An empty line gets slot 1 opened and set to position 12 at full size.
    if (empty) {
        cursor = 1;
        openSlot(l, 1);
        element(1).Kind = 12;
        element(1).NoteSize = kFullNoteSize;
    } else {
        cursor = std::clamp(cursor, 1, static_cast<int>(l.Count));
        // Writing after the first or an inner member of a beam group or a triplet would put the
        // note inside it, so both are refused.
        if (element(cursor).BeamMarker == SpanFirst || element(cursor).BeamMarker == SpanInside) {
            host.message("gurup içine yazılamaz");
            return;
        }
        if (element(cursor).Triplet.Marker == SpanFirst || element(cursor).Triplet.Marker == SpanInside) {
            host.message("Triole içine yazılamaz");
            return;
        }
    }
    int position = 14, size = kFullNoteSize;
    // The new note takes its position and size from the nearest note at or left of the cursor;
    // with none, it gets position 14 at full size.
    for (int i = cursor; i >= 1; --i)
        if (isNote(element(i))) {
            position = element(i).Kind;
            size = element(i).NoteSize;
            break;
        }
    const int value = kValues[digit];
    const std::string stem = stemFor(position);
    // An empty line's first note lands in the slot prepared for it; otherwise the note
    // goes right after the cursor.
    const int target = empty ? 1 : cursor + 1;
    // At the end too the slot starts from the template, marks included.
    if (!empty) openSlot(l, target);
    ElementRecord& n = element(target);
    setStem(n, stem);
    n.NoteSize = static_cast<std::uint8_t>(size);
    n.NoteValue = static_cast<std::uint8_t>(value);
    // Example: digit 3 gives value 16. At position 14 or above the width is headWidth; below 14 it
    // is stemUpWidth(16).
    const int width = position <= 14 ? headWidth(kEditLineScale, n) : stemUpWidth(value);
    n.Width = static_cast<std::uint8_t>(width);
    n.Kind = static_cast<std::uint8_t>(position);
    l.Count = static_cast<std::uint8_t>(l.Count + 1);
    // The cursor and the selection move onto the new note, so the next digit writes after it.
    st.SelectedElement = static_cast<std::int16_t>(target);
    st.secim = st.SelectedElement;
    n.Redraw = 1;
    host.redraw();
    host.focusCanvas();
}

namespace {

// In the span modes the keys only say which mode is on.
bool refusedInSpanMode(const EditorState& st, EditHost& host) {
    // Each span mode shows its own message and takes the key.
    switch (st.mode) {
        case EditMode::Normal:
            return false;
        case EditMode::Crescendo:
            host.message("Kreşendo modundasınız.");
            return true;
        case EditMode::SyllableLine:
            host.message("Hece modundasınız.");
            return true;
        case EditMode::Volta:
            host.message("Dolap modundasınız.");
            return true;
    }
    return false;
}

// Digit 1 makes a triplet ending at the cursor; digits 2..9 beam that many notes ending there.
void groupNotesEndingAtCursor(Score& score, EditorState& st, EditHost& host, const KeyboardContext& ctx,
                              int count) {
    const int c = st.SelectedElement;
    // Example: digit 4 with the cursor on 10 beams elements 7 to 10; with the cursor on 3 it is
    // refused.
    if (count > c) {
        host.warn("Solda yeterli nota yok !");
        return;
    }
    if (count == 1) {
        st.secim = static_cast<std::int16_t>(c);
        // A triplet is made only while the cursor is inside the line, but the finishing steps and
        // the redraw run either way.
        if (c <= score.CurrentLine.Count) makeTriplet(score, st, host, ctx.dialogs, c);
        finishPaletteOperation(st, host);
        if (c >= 1 && c <= score.CurrentLine.Count)
            score.CurrentLine.Elements[static_cast<std::size_t>(c)].Redraw = 1;
        host.redraw();
        host.focusCanvas();
        return;
    }
    st.BeamRangeLast = static_cast<std::int16_t>(c);
    st.BeamRangeFirst = static_cast<std::int16_t>(c - (count - 1));
    // Groups of up to four notes pass 0 and larger groups pass -1.
    CreateBeamGroup(score.CurrentLine, st, st.BeamRangeFirst, st.BeamRangeLast, count <= 4 ? 0 : -1, host);
}

// F2..F12 slur the 2..12 notes ending at the cursor.
void slurNotesEndingAtCursor(Score& score, EditorState& st, EditHost& host, int count) {
    const int c = st.SelectedElement;
    auto& el = score.CurrentLine.Elements;
    // Kinds above kEditorElementKind count as non-notes, except the spacer.
    auto notNote = [&](int i) {
        return el[static_cast<std::size_t>(i)].Kind > kEditorElementKind &&
               el[static_cast<std::size_t>(i)].Kind != kSpacerKind;
    };
    if (count > c) {
        host.warn("solda yeterli nota yok !");
    } else if (notNote(c)) {
        host.warn("Son eleman bir nota değil !");
    } else if (notNote(c - (count - 1))) {
        host.warn("ilk eleman bir nota değil !");
    } else {
        st.SelectionLast = static_cast<std::int16_t>(c);
        st.SelectionFirst = static_cast<std::int16_t>(c - (count - 1));
        Command22_Click(score, st, host, ToolbarContext{}, ToolbarSlur);
        el[static_cast<std::size_t>(c)].Redraw = 1;
        host.redraw();
        host.focusCanvas();
    }
}

}  // namespace

void Picture1_KeyDown(Score& score, EditorState& st, EditHost& host, const KeyboardContext& ctx, int keyCode,
                      int shift) {
    // The Num Lock reminder is only a message; the key is still handled.
    if (!ctx.locks.numLockOn()) host.message("NumLOCK tuşunu etkin hale getirin.");
    if (refusedInSpanMode(st, host)) return;
    // Digits and F2 to F12 are taken before handle mode, so they work even while handles are
    // shown.
    if (keyCode >= vk::Digit1 && keyCode <= vk::Digit9)
        return groupNotesEndingAtCursor(score, st, host, ctx, keyCode - vk::Digit1 + 1);
    if (keyCode >= vk::F2 && keyCode <= vk::F12)
        return slurNotesEndingAtCursor(score, st, host, keyCode - vk::F2 + 2);
    // In handle mode, with no handle pressed, every other key is ignored. With one pressed,
    // nudgeHandle goes first and the table gets only the keys it gives back.
    if (st.handles.HandleModeActive) {
        if (st.handles.HandleIndex == 0) return;
        if (host.nudgeHandle(keyCode, shift)) return;
    }
    Keys{score, st, host, ctx}.table(keyCode, shift);
}

}  // namespace zelmor
