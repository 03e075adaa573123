#include "edit/editing_buttons.h"

#include <unordered_set>

#include "draw/ornament_table.h"
#include "edit/beam_groups.h"
#include "edit/element_slots.h"
#include "edit/spans.h"
#include "model/passage_levels.h"

namespace zelmor {
namespace {

ElementRecord& el(LineRecord& line, int i) { return line.Elements[static_cast<std::size_t>(i)]; }
PassageMarkLevels& marks(LineRecord& line, int i) { return line.PassageMarks[static_cast<std::size_t>(i)]; }

void tail(EditHost& host) {
    host.redraw();
    host.hideSelectionToolbar();
}

// Removes elements f..f+n-1, their levels and identities with them; the freed slots
// become blank.
void removeRun(LineRecord& line, int f, int n) {
    const int count = line.Count;
    for (int i = f; i <= count - n; ++i) moveElementSlot(line, i, i + n);
    line.Count = static_cast<std::uint8_t>(count - n);
    for (int i = line.Count + 1; i <= kMaxLineElements; ++i) blankElementSlot(line, i);
}

// A passage lives in one place: moved notes take their passage marks and identities
// along, copied notes get neither.
void fillClipboard(LineRecord& line, EditorState& st, int f, int n, bool moved) {
    st.Clipboard.clear();
    for (int i = 0; i < n; ++i) {
        ElementRecord e = el(line, f + i);
        // A nuance sign belongs to where it was written, not to the copied notes.
        if (isNuanceSign(e.OrnamentCode)) e.OrnamentCode = e.OrnamentX = e.OrnamentStep = 0;
        st.Clipboard.elements.push_back(e);
        if (!moved) continue;
        st.Clipboard.marks.push_back(marks(line, f + i));
        st.Clipboard.identities.push_back(line.Identities.of[static_cast<std::size_t>(f + i)]);
    }
    st.PastePending = true;
}

// Moved notes bring back only the marks of passages that are nowhere else in the piece:
// not in the line (an undo brought the notes back), not on another line (the passage
// was repaired there, or the line they left was never stored without them). Likewise a
// moved note that is still in the piece stays the one there: what is pasted is a copy of
// it, a new element.
void dropMarksPlacedElsewhere(const Score& score, int lineNumber, EditorState& st) {
    PassageMarkSet taken = marksOnLines(score, lineNumber);
    addMarksOf(score.CurrentLine, taken);
    for (PassageMarkLevels& levels : st.Clipboard.marks) dropTakenMarks(levels, taken);
    std::unordered_set<ElementIdentity> present;
    auto addElementsOf = [&](const LineRecord& line) {
        for (int e = 1; e <= line.Count && e < kElementSlots; ++e)
            present.insert(line.Identities.of[static_cast<std::size_t>(e)]);
    };
    for (int n = 1; n <= kLineCapacity && score.pieceOpen(); ++n)
        if (n != lineNumber) addElementsOf(score.line(n));
    addElementsOf(score.CurrentLine);
    for (ElementIdentity& id : st.Clipboard.identities)
        if (present.count(id)) id = 0;
}

// Writes the clipboard at slots p.. after opening room for it. Only moved notes bring
// marks and identities; the pasted slots of a copy get the template's marks and no
// identity, which the line editor gives them as new elements.
void insertClipboard(LineRecord& line, const EditorState& st, int p) {
    const int n = st.Clipboard.count();
    for (int j = line.Count; j >= p; --j) moveElementSlot(line, j + n, j);
    const bool moved = st.Clipboard.moved();
    for (int i = 0; i < n; ++i) {
        const auto c = static_cast<std::size_t>(i);
        blankElementSlot(line, p + i);
        el(line, p + i) = st.Clipboard.elements[c];
        if (!moved) continue;
        marks(line, p + i) = st.Clipboard.marks[c];
        line.Identities.of[static_cast<std::size_t>(p + i)] = st.Clipboard.identities[c];
    }
    line.Count = static_cast<std::uint8_t>(line.Count + n);
}

// A slur over the run f..l on the first free layer; end notes whose stems point apart
// need a broken slur instead, and a run already slurred keeps what it has.
void slurRun(LineRecord& line, EditorState& st, EditHost& host, int f, int l) {
    const ElementRecord& a = el(line, f);
    const ElementRecord& b = el(line, l);
    if (a.Kind != kSpacerKind && b.Kind != kSpacerKind && a.Stem.raw() != b.Stem.raw()) {
        host.warn("ilk ve son notaların ayak yönlerini düzenleyin veya parçalı liezon uygulayın");
        host.hideSelectionToolbar();
        return;
    }
    const int k = yaykararı(line, f, l);
    if (k >= 1 && k <= 4) {
        markRun(line, f, l, static_cast<SpanKind>(static_cast<int>(SpanKind::Slur1) + k - 1));
        el(line, l).Slur[static_cast<std::size_t>(k - 1)].Curvature = 1.0f / 3;
    } else if (k == 5) {
        host.warn("seçtiğiniz notalar arasında zaten bir liezon mevcut");
    } else {
        host.warn(" liezonlarınızı tekrar düzenleyin");
    }
    el(line, l).Redraw = 1;
    st.SelectedElement = static_cast<std::int16_t>(l);
    host.focusCanvas();
    tail(host);
}

}  // namespace

ToolbarResult Command22_Click(Score& score, EditorState& st, EditHost& host, const ToolbarContext& ctx,
                              int index) {
    LineRecord& line = score.CurrentLine;
    const int f = st.SelectionFirst, l = st.SelectionLast, n = l - f + 1;
    ToolbarResult result;
    // The run comes from a right drag or a function key; a run that is not a part of
    // the line does nothing but close the toolbar.
    if (f < 1 || l > line.Count || l < f) {
        host.hideSelectionToolbar();
        return result;
    }
    switch (index) {
        case ToolbarDelete:
            GurupTemizle(line, st);
            removeRun(line, f, n);
            st.SelectedElement = line.Count;
            if (line.Count > 0) el(line, line.Count).Redraw = 1;
            tail(host);
            return result;
        case ToolbarCopy: {
            // The copied notes take their pitches and durations as a store would work them
            // out. The line is left as it was, in the editor and in the piece: a copy is no
            // edit of it, and a line is written only when it is stored. Only the copy loses
            // the spans that cross its edges.
            LineRecord copied = line;
            if (ctx.lineNumber >= 1) host.workOutPitchAndDuration(score, copied);
            GurupTemizle(copied, st);
            fillClipboard(copied, st, f, n, false);
            result.pasteModeOn = true;
            host.emptyCanvasPicture();
            tail(host);
            return result;
        }
        case ToolbarMove:
            GurupTemizle(line, st);
            fillClipboard(line, st, f, n, true);
            removeRun(line, f, n);
            result.pasteModeOn = true;
            host.emptyCanvasPicture();
            tail(host);
            return result;
        case ToolbarBeam:
            if (n < 2) {
                // One element is no group (the beam line would divide by zero).
                host.hideSelectionToolbar();
                return result;
            }
            CreateBeamGroup(line, st, f, l, -1, host);
            tail(host);
            return result;
        case ToolbarSlur:
            if (n < 2) {
                host.hideSelectionToolbar();
                return result;
            }
            slurRun(line, st, host, f, l);
            return result;
        case ToolbarSaz:
            st.PressX = el(line, f).X + 6;
            st.ReleaseX = el(line, l).X + 6;
            if (st.PressX == st.ReleaseX && st.PressY == st.ReleaseY) return result;
            // A lone start marker would make a later cancel run on past the run.
            if (n < 2) {
                host.hideSelectionToolbar();
                return result;
            }
            markRun(line, f, l, SpanKind::Saz);
            el(line, l).Redraw = 1;
            st.SelectedElement = static_cast<std::int16_t>(l);
            host.focusCanvas();
            tail(host);
            return result;
        case ToolbarFullSize:
        case ToolbarHalfSize:
            for (int i = f; i <= l; ++i)
                el(line, i).NoteSize = index == ToolbarFullSize ? kFullNoteSize : kSmallNoteSize;
            tail(host);
            return result;
        default:
            if (index >= ToolbarVoice0 && index <= ToolbarVoice3) {
                for (int i = f; i <= l; ++i)
                    el(line, i).Channel = static_cast<std::uint8_t>(index - ToolbarVoice0);
                tail(host);
            }
            return result;
    }
}

void Command11_Click(Score& score, EditorState& st, EditHost& host) {
    LineRecord& line = score.CurrentLine;
    if (st.BeamRangeFirst >= 1 && st.BeamRangeFirst <= line.Count) el(line, st.BeamRangeFirst).Redraw = 1;
    st.SelectedElement = st.BeamRangeFirst;
    host.redraw();
    host.focusCanvas();
    host.hideSelectionToolbar();
}

PasteOutcome yapıştır(Score& score, EditorState& st, EditHost& host, int lineNumber) {
    LineRecord& line = score.CurrentLine;
    const int n = st.Clipboard.count();
    if (!st.PastePending || n == 0) {
        host.warn("yapıştırılacak bir seçim bulunamadı");
        return PasteOutcome::Refused;
    }
    if (line.Count + n > kMaxLineElements) {
        host.warn("yapıştırılacak sesler bu satıra sığmıyor.");
        return PasteOutcome::Refused;
    }
    dropMarksPlacedElsewhere(score, lineNumber, st);
    if (line.Count == 0) {
        insertClipboard(line, st, 1);
        st.Clipboard.pasted();
        host.redraw();
        return PasteOutcome::PastedIntoEmptyLine;
    }
    const int x = st.iconx;
    const ElementRecord& lastEl = el(line, line.Count);
    if (x < el(line, 1).X) {
        insertClipboard(line, st, 1);
    } else if (x > lastEl.X + lastEl.Width) {
        insertClipboard(line, st, line.Count + 1);
    } else {
        int gap = 0;
        for (int i = 1; i < line.Count; ++i)
            if (el(line, i).X + el(line, i).Width < x && x < el(line, i + 1).X) {
                gap = i;
                break;
            }
        if (gap == 0) {
            host.warn("fareyi boş bir bölgede tutun");
            return PasteOutcome::Refused;
        }
        st.secim = static_cast<std::int16_t>(gap);
        const ElementRecord& e = el(line, gap);
        if (e.BeamMarker == 1 || e.BeamMarker == 2) {
            host.warn("gurup arasına yapıştıramazsınız");
            return PasteOutcome::Refused;
        }
        // A triplet is always three elements in a row: nothing may come between them.
        if (e.Triplet.Marker == 1 || e.Triplet.Marker == 2) {
            host.warn("Triole arasına yapıştıramazsınız");
            return PasteOutcome::Refused;
        }
        for (SpanKind k : {SpanKind::Slur1, SpanKind::Slur2, SpanKind::Slur3, SpanKind::Slur4,
                           SpanKind::Crescendo, SpanKind::Saz, SpanKind::SyllableLine, SpanKind::Volta}) {
            const int m = spanMarker(el(line, gap), k);
            if (m >= 1 && m <= 3) cancelSpan(line, gap, k);
        }
        insertClipboard(line, st, gap + 1);
    }
    // The moved notes are in their new place; what a further click pastes is a copy.
    st.Clipboard.pasted();
    host.emptyCanvasPicture();
    host.redraw();
    return PasteOutcome::Pasted;
}

}  // namespace zelmor
