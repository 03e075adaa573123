#include "edit/keyboard_entry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "edit/beam_groups.h"
#include "edit/editing_buttons.h"
#include "edit/element_palette.h"
#include "edit/element_slots.h"
#include "edit/key_codes.h"
#include "edit/spans.h"
#include "model/rounding.h"

namespace zelmor {

namespace {

std::string stemFor(int position) { return position <= kMiddleLinePosition ? kStemDown : kStemUp; }
void setStem(ElementRecord& e, const std::string& s) { e.Stem.assignRaw(s); }

struct Keys {
    Score& score;
    EditorState& st;
    EditHost& host;
    const KeyboardContext& ctx;

    LineRecord& line() { return score.CurrentLine; }
    int c() const { return st.SelectedElement; }
    ElementRecord& E(int i) { return score.CurrentLine.Elements[static_cast<std::size_t>(i)]; }
    bool hasCursor() const {
        return st.SelectedElement >= 1 && st.SelectedElement <= score.CurrentLine.Count;
    }

    void highlight() {
        if (hasCursor()) E(c()).Redraw = 1;
    }
    void s() { st.secim = st.SelectedElement; }
    // The follow-up letters of the table, in their order.
    void then(const char* steps) {
        for (const char* p = steps; *p; ++p) switch (*p) {
                case 's':
                    s();
                    break;
                case 'H':
                    highlight();
                    break;
                case 'R':
                    host.redraw();
                    break;
                case 'S':
                    host.snapshot();
                    break;
                case 'F':
                    host.focusCanvas();
                    break;
            }
    }

    void caption() {
        if (ctx.locks.capsLockOn()) {
            const int marker = hasCursor() ? E(c()).Triplet.Marker : 0;
            host.setCaption(std::to_string(c()) + "  nolu eleman:   " + "Triole poz." +
                            std::to_string(marker));
        } else {
            host.setCaption("Zelmor V" + std::to_string(ctx.programVersion));
        }
    }

    void pitch(bool up, int shift) {
        if (!hasCursor()) return;
        ElementRecord& e = E(c());
        if (shift == 0) {
            if (up ? !(e.Kind >= 2 && e.Kind <= 29) : !(e.Kind >= 1 && e.Kind <= 28)) return;
            e.Kind = static_cast<std::uint8_t>(e.Kind + (up ? -1 : 1));
            if (e.BeamMarker == 0) setStem(e, stemFor(e.Kind));
        } else if (shift == 1) {
            if (e.BeamMarker == 0) return;
            int first = c(), last = c();
            if (e.BeamMarker != SpanLast) {
                last = 0;
                for (int j = c() + 1; j <= line().Count; ++j)
                    if (E(j).BeamMarker == SpanLast) {
                        last = j;
                        break;
                    }
            }
            if (e.BeamMarker != SpanFirst) {
                first = 0;
                for (int j = c() - 1; j >= 1; --j)
                    if (E(j).BeamMarker == SpanFirst) {
                        first = j;
                        break;
                    }
            }
            if (first == 0 || last == 0) return;  // a broken group is left alone
            for (int j = first; j <= last; ++j) {
                // Only notes move; a group holding anything else is not stepped at all.
                if (!isNote(E(j))) return;
                if (up ? E(j).Kind < 2 : E(j).Kind > 28) return;
            }
            for (int j = first; j <= last; ++j)
                E(j).Kind = static_cast<std::uint8_t>(E(j).Kind + (up ? -1 : 1));
        } else if (shift == 2) {
            if (!isNote(e) || e.BeamMarker != 0) return;
            if (up ? e.Kind < 8 : e.Kind > 22) return;
            e.Kind = static_cast<std::uint8_t>(e.Kind + (up ? -7 : 7));
            setStem(e, stemFor(e.Kind));
        } else {
            return;
        }
        then("HRSF");
    }

    void rest() {
        if (!hasCursor()) return;
        ElementRecord& e = E(c());
        if (!isNote(e)) return;
        if (e.BeamMarker != 0 || e.Triplet.Marker != 0) return;
        if (e.SignAbove == 1 || e.Dot == 1) return;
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
        s();
        e.Kind = kRestKind;
        then("HRFS");
    }

    void deleteAtCursor() {
        if (line().Count == 0 || !hasCursor()) return;
        s();
        const int was = c();
        deleteElement(line(), st.secim);
        // The palette's own follow-up: redraw, release the element, snapshot, focus.
        host.redraw();
        st.secim = 0;
        host.snapshot();
        host.focusCanvas();
        if (was > line().Count) st.SelectedElement = static_cast<std::int16_t>(was - 1);
        then("HRSF");
    }

    void table(int key, int shift) {
        const bool cursor = hasCursor();
        switch (key) {
            case vk::Space:
                appendBarLine(score, st, host);
                return;
            case vk::Period:
            case vk::Decimal:
                if (!cursor || !isNote(E(c()))) return;
                {
                    ElementRecord& e = E(c());
                    const bool down = stemDown(e);
                    if (e.Dot == 1) {
                        e.Dot = 0;
                        if (down) e.XShift = static_cast<std::int16_t>(e.XShift + 6);
                    } else {
                        e.Dot = 1;
                        if (down) e.XShift = static_cast<std::int16_t>(e.XShift - 6);
                    }
                }
                then("SHRF");
                return;
            case vk::Up:
            case vk::Down:
                pitch(key == vk::Up, shift);
                return;
            case vk::Left:
                if (c() > 1) {
                    --st.SelectedElement;
                    then("HRF");
                    caption();
                }
                return;
            case vk::Right:
                if (c() < line().Count) {
                    ++st.SelectedElement;
                    then("HRF");
                    caption();
                }
                return;
            case vk::End:
                if (line().Count >= 2) {
                    st.SelectedElement = line().Count;
                    then("HRF");
                }
                return;
            case vk::Home:
                if (line().Count >= 2) {
                    st.SelectedElement = E(1).Kind == kKeySignatureKind ? 2 : 1;
                    then("HRF");
                }
                return;
            case vk::B:
            case vk::D:
            case vk::N:
                if (!cursor) return;
                {
                    std::int16_t& k = E(c()).AccidentalKoma;
                    k = static_cast<std::int16_t>(key == vk::B   ? flatCycle(k)
                                                  : key == vk::D ? sharpCycle(k)
                                                                 : naturalToggle(k));
                }
                then("sHRF");
                return;
            case vk::Delete:
                deleteAtCursor();
                return;
            case vk::E:
                rest();
                return;
            case vk::K:
                if (!cursor || E(c()).Kind > kRepeatMeasureKind || E(c()).NoteValue >= 64) return;
                E(c()).NoteValue = static_cast<std::uint8_t>(E(c()).NoteValue * 2);
                then("sHRSF");
                return;
            case vk::U:
                if (!cursor || E(c()).Kind > kRepeatMeasureKind || E(c()).NoteValue <= 1) return;
                E(c()).NoteValue = static_cast<std::uint8_t>(roundHalfEven(E(c()).NoteValue / 2.0));
                then("sHRSF");
                return;
            case vk::P:
                if (!cursor || E(c()).Kind > kRepeatMeasureKind) return;
                {
                    ElementRecord& e = E(c());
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
                }
                then("sHRSF");
                return;
            case vk::H:
                if (!cursor || !isNote(E(c()))) return;
                {
                    ElementRecord& e = E(c());
                    if (e.SyllableLinked == 1) {
                        e.SyllableLinked = 0;
                        e.SyllableShift = 0;
                        if (e.SyllableLineMarker == SpanFirst) {
                            st.secim = st.SelectedElement;
                            hececiziptal(line(), st.secim);
                        }
                    } else {
                        e.SyllableLinked = 1;
                    }
                }
                then("HRSF");
                return;
            case vk::A:
            case vk::M:
            case vk::T:
            case vk::Y:
            case vk::C: {
                if (!cursor || !isNote(E(c()))) return;
                struct Cell {
                    int key;
                    double x, y;
                    const char* then;
                };
                static constexpr Cell kCells[] = {{vk::A, 92, 20, "sHR"},
                                                  {vk::M, 92, 28, "sHR"},
                                                  {vk::T, 75, 10, "sHRF"},
                                                  {vk::Y, 138, 20, "sHRF"},
                                                  {vk::C, 10, 20, "sHRF"}};
                for (const Cell& cell : kCells)
                    if (cell.key == key) {
                        s();
                        ScriptedDialogs none;
                        Picture4_MouseDown(score, st, host, ctx.dialogs ? *ctx.dialogs : none, cell.x,
                                           cell.y);
                        then(cell.then);
                    }
                return;
            }
            case vk::L:
                if (!cursor || !isNote(E(c()))) return;
                s();
                for (int k = 1; k <= 4; ++k) {
                    const int m = E(c()).Slur[static_cast<std::size_t>(k - 1)].Marker;
                    if (m == SpanFirst || m == SpanLast) yayiptal(line(), st.secim, k);
                }
                then("sHRSF");
                return;
            case vk::O:
                if (!cursor || !isNote(E(c()))) return;
                s();
                dolapiptal(line(), st.secim);
                then("sHRSF");
                return;
            case vk::S:
                if (!cursor || E(c()).Kind > kRestKind) return;
                s();
                saziptal(line(), st.secim);
                then("sHRSF");
                return;
            case vk::G:
                if (!cursor || !isNote(E(c())) || E(c()).BeamMarker == 0) return;
                s();
                bagiptal(line(), st.secim);
                // The palette's own follow-up before the key's.
                host.redraw();
                host.snapshot();
                st.secim = 0;
                then("sHRFS");
                return;
            case vk::Add:
                if (!cursor || !isNote(E(c())) || E(c()).BeamMarker == SpanLast) return;
                {
                    const int code = E(c()).BeamJoinCode + 3;
                    E(c()).BeamJoinCode =
                        static_cast<std::uint8_t>(code == 12 ? 0 : (code > 9 ? code - 9 : code));
                }
                then("sHRSF");
                return;
            case vk::Subtract:
                if (!cursor || !isNote(E(c())) || E(c()).BeamMarker == SpanLast) return;
                {
                    const int code = E(c()).BeamJoinCode;
                    if (code <= 8) {
                        // Within a level: equal ends → stub right → stub left → equal ends.
                        static constexpr int kNext[9] = {2, 0, 1, 5, 3, 4, 8, 6, 7};
                        E(c()).BeamJoinCode = static_cast<std::uint8_t>(kNext[code]);
                    }
                }
                then("sHRSF");
                return;
            case vk::Divide:
                if (!cursor || c() >= line().Count) return;
                if (E(c()).BeamMarker != SpanInside || E(c() + 1).BeamMarker != SpanInside) return;
                E(c()).BeamMarker = SpanLast;
                E(c() + 1).BeamMarker = SpanFirst;
                E(c()).StemAdjust = E(c() + 1).StemAdjust = roundHalfEven(st.ayakboyu);
                E(c()).BeamJoinCode = 0;
                then("sRSF");
                return;
            case vk::Multiply:
                if (!cursor || c() >= line().Count) return;
                if (E(c()).BeamMarker != SpanLast || E(c() + 1).BeamMarker != SpanFirst) return;
                E(c()).BeamMarker = E(c() + 1).BeamMarker = SpanInside;
                E(c()).StemAdjust = E(c() + 1).StemAdjust = roundHalfEven(st.ayakboyu);
                E(c()).BeamJoinCode = 0;
                then("sRSF");
                return;
            default:
                if (key >= vk::Numpad1 && key <= vk::Numpad7 && shift == 0)
                    writeKeypadNote(score, st, host, key - vk::Numpad0);
                return;
        }
    }
};

}  // namespace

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
    l.Count = static_cast<std::uint8_t>(l.Count + 1);
    ElementRecord& e = l.Elements[l.Count];
    e.Kind = static_cast<std::uint8_t>(st.SpaceBarKind == 0 ? kBarLineKind : st.SpaceBarKind);
    e.Width = 5;
    e.Redraw = 1;
    host.redraw();
    host.focusCanvas();
    st.SelectedElement = l.Count;
    host.snapshot();
    st.SpaceBarKind = e.Kind;
}

void writeKeypadNote(Score& score, EditorState& st, EditHost& host, int digit) {
    static constexpr int kValues[] = {0, 64, 32, 16, 8, 4, 2, 1};
    if (digit < 1 || digit > 7) return;
    LineRecord& l = score.CurrentLine;
    auto E = [&](int i) -> ElementRecord& { return l.Elements[static_cast<std::size_t>(i)]; };
    if (l.Count + 1 > kMaxLineElements) {
        host.message("satır doldu");
        return;
    }
    int c = st.SelectedElement;
    const bool empty = l.Count == 0;
    if (empty) {
        c = 1;
        E(1) = E(0);
        E(1).Kind = 12;
        E(1).NoteSize = 30;
    } else {
        c = std::clamp(c, 1, static_cast<int>(l.Count));
        if (E(c).BeamMarker == SpanFirst || E(c).BeamMarker == SpanInside) {
            host.message("gurup içine yazılamaz");
            return;
        }
        if (E(c).Triplet.Marker == SpanFirst || E(c).Triplet.Marker == SpanInside) {
            host.message("Triole içine yazılamaz");
            return;
        }
    }
    int position = 14, size = 30;
    for (int i = c; i >= 1; --i)
        if (isNote(E(i))) {
            position = E(i).Kind;
            size = E(i).NoteSize;
            break;
        }
    const int value = kValues[digit];
    const std::string stem = stemFor(position);
    const int width = position <= 14 ? st.notax : (value == 1 || value == 2 || value == 4 ? 12 : 18);
    // An empty line's first note lands in the slot prepared for it; otherwise the note
    // goes right after the cursor.
    const int target = empty ? 1 : c + 1;
    if (!empty && c < l.Count) openSlot(l, target);
    ElementRecord& n = E(target);
    setStem(n, stem);
    n.NoteSize = static_cast<std::uint8_t>(size);
    n.NoteValue = static_cast<std::uint8_t>(value);
    n.Width = static_cast<std::uint8_t>(width);
    n.Kind = static_cast<std::uint8_t>(position);
    l.Count = static_cast<std::uint8_t>(l.Count + 1);
    st.SelectedElement = static_cast<std::int16_t>(target);
    st.secim = st.SelectedElement;
    n.Redraw = 1;
    host.redraw();
    host.snapshot();
    host.focusCanvas();
}

void Picture1_KeyDown(Score& score, EditorState& st, EditHost& host, const KeyboardContext& ctx, int keyCode,
                      int shift) {
    if (!ctx.locks.numLockOn()) host.message("NumLOCK tuşunu etkin hale getirin.");
    score.LineChanged = true;
    host.showReminder();
    switch (st.mode) {
        case EditMode::Normal:
            break;
        case EditMode::Crescendo:
            host.message("Kreşendo modundasınız.");
            return;
        case EditMode::SyllableLine:
            host.message("Hece modundasınız.");
            return;
        case EditMode::Volta:
            host.message("Dolap modundasınız.");
            return;
    }
    if (keyCode >= vk::Digit1 && keyCode <= vk::Digit9) {
        const int d = keyCode - vk::Digit1 + 1;
        const int c = st.SelectedElement;
        if (d > c) {
            host.warn("Solda yeterli nota yok !");
            return;
        }
        if (d == 1) {
            st.secim = static_cast<std::int16_t>(c);
            ScriptedDialogs refuse;
            Picture4_MouseDown(score, st, host, ctx.dialogs ? *ctx.dialogs : refuse, 110, 25);
            if (c >= 1 && c <= score.CurrentLine.Count)
                score.CurrentLine.Elements[static_cast<std::size_t>(c)].Redraw = 1;
            host.redraw();
            host.snapshot();
            host.focusCanvas();
            return;
        }
        if (d >= 2) {
            st.BeamRangeLast = static_cast<std::int16_t>(c);
            st.BeamRangeFirst = static_cast<std::int16_t>(c - (d - 1));
            CreateBeamGroup(score.CurrentLine, st, st.BeamRangeFirst, st.BeamRangeLast, d <= 4 ? 0 : -1, host,
                            editBeamGeometry(st));
        }
        return;
    }
    if (keyCode >= vk::F2 && keyCode <= vk::F12) {
        const int n = keyCode - vk::F2 + 2;
        const int c = st.SelectedElement;
        auto& el = score.CurrentLine.Elements;
        auto notNote = [&](int i) {
            return el[static_cast<std::size_t>(i)].Kind > kEditorElementKind &&
                   el[static_cast<std::size_t>(i)].Kind != kSpacerKind;
        };
        if (n > c) {
            host.warn("solda yeterli nota yok !");
        } else if (notNote(c)) {
            host.warn("Son eleman bir nota değil !");
        } else if (notNote(c - (n - 1))) {
            host.warn("ilk eleman bir nota değil !");
        } else {
            st.SelectionLast = static_cast<std::int16_t>(c);
            st.SelectionFirst = static_cast<std::int16_t>(c - (n - 1));
            Command22_Click(score, st, host, ToolbarContext{}, ToolbarSlur);
            el[static_cast<std::size_t>(c)].Redraw = 1;
            host.redraw();
            host.snapshot();
            host.focusCanvas();
        }
        return;
    }
    if (st.handles.HandleModeActive) {
        if (st.handles.HandleIndex == 0) return;
        if (host.nudgeHandle(keyCode, shift)) return;
    }
    Keys{score, st, host, ctx}.table(keyCode, shift);
}

}  // namespace zelmor
