/*
 * Writes and clears span marks on the elements of one line, with the marker values 1, 2 and 3
 * standing for first, inside and last. spanMarker maps each SpanKind to its marker byte, and every
 * other function goes through it or through the triplet and beam markers directly. cancelSpan
 * walks out from one element until it reaches the matching end marker, while trioleiptal clears a
 * fixed run of three and bagiptal also restores note values and stem lengths. markRun, yaykararı,
 * crescendoAccept and repeatBracketLabel write new spans from SelectionFirst..SelectionLast, and
 * GurupTemizle cancels those that cross its edges.
 */
#include "edit/spans.h"

#include <cmath>
#include <cstdlib>

#include "draw/line_scale.h"
#include "model/pitch.h"

namespace zelmor {

// The four slur kinds index the Slur array by their enum value 0..3; Volta, and any value the
// switch does not name, falls through to the repeat-bracket marker after it.
std::uint8_t& spanMarker(ElementRecord& e, SpanKind kind) {
    switch (kind) {
        case SpanKind::Slur1:
        case SpanKind::Slur2:
        case SpanKind::Slur3:
        case SpanKind::Slur4:
            return e.Slur[static_cast<std::size_t>(kind)].Marker;
        case SpanKind::Crescendo:
            return e.CrescendoMarker;
        case SpanKind::Saz:
            return e.SazMarker;
        case SpanKind::SyllableLine:
            return e.SyllableLineMarker;
        case SpanKind::Volta:
            break;
    }
    return e.Volta.Marker;
}

namespace {

// Clears markers from `from` in steps of `step` until the element whose marker was
// `stopAt`, or the end of the line in that direction (a broken span is cleared to
// the end).
void scan(LineRecord& line, int from, int step, SpanKind kind, std::uint8_t stopAt) {
    const int count = line.Count;
    // The walk stops at element 1, at Count or at the array's end, so a span whose end marker is
    // missing is cleared to the line's edge in that direction.
    for (int j = from; j >= 1 && j <= count && j < kElementSlots; j += step) {
        ElementRecord& e = line.Elements[static_cast<std::size_t>(j)];
        std::uint8_t& m = spanMarker(e, kind);
        const std::uint8_t was = m;
        m = 0;
        // A crescendo's kind and axis parameter are reset on every element reached, not only on
        // the last one that holds them.
        if (kind == SpanKind::Crescendo) {
            e.CrescendoKind = 0;
            e.CrescendoParam = 0;
        }
        // The old value is compared, so the matching end marker is itself cleared before the walk
        // stops.
        if (was == stopAt) break;
    }
}

}  // namespace

// Only an element 1..Count inside the array is looked at; a marker of 0, or any value other than
// first, inside or last, leaves the line unchanged.
void cancelSpan(LineRecord& line, int s, SpanKind kind) {
    if (s < 1 || s > line.Count || s >= kElementSlots) return;
    switch (spanMarker(line.Elements[static_cast<std::size_t>(s)], kind)) {
        case SpanFirst:
            scan(line, s, 1, kind, SpanLast);
            break;
        case SpanLast:
            scan(line, s, -1, kind, SpanFirst);
            break;
        case SpanInside:
            scan(line, s, 1, kind, SpanLast);
            // The backward walk starts at s - 1 because s was cleared by the forward one. Example:
            // markers 1,2,2,3 at elements 4..7 with s = 5: forward clears 5, 6 and 7 and stops at
            // the 3; backward clears 4 and stops at the 1.
            scan(line, s - 1, -1, kind, SpanFirst);
            break;
        default:
            break;
    }
}

// Only the Triplet markers are cleared; note values and other fields stay.
void trioleiptal(LineRecord& line, int s) {
    if (s < 1 || s >= kElementSlots) return;
    int first = 0;
    switch (line.Elements[static_cast<std::size_t>(s)].Triplet.Marker) {
        case SpanFirst:
            first = s;
            break;
        case SpanInside:
            first = s - 1;
            break;
        case SpanLast:
            first = s - 2;
            break;
        default:
            return;
    }
    // Example: s = 8 marked last gives first = 6, so elements 6, 7 and 8 are cleared; an index
    // below 1 is skipped.
    for (int j = first; j < first + 3; ++j)
        if (j >= 1 && j < kElementSlots) line.Elements[static_cast<std::size_t>(j)].Triplet.Marker = 0;
}

namespace {

// The value the beams show at member i; a code that shows none counts as an eighth.
int shownValue(const LineRecord& line, int i) {
    // A beamNoteValue of 0 or less becomes 8.
    const int v = beamNoteValue(line, i);
    return v > 0 ? v : 8;
}

}  // namespace

void bagiptal(LineRecord& line, int s) {
    if (s < 1 || s > line.Count || s >= kElementSlots) return;
    auto el = [&](int i) -> ElementRecord& { return line.Elements[static_cast<std::size_t>(i)]; };
    const std::uint8_t marker = el(s).BeamMarker;
    if (marker == 0) return;
    int first = s, last = s;
    // Each member's value is read before its own beam marker is cleared; s is handled before
    // either walk.
    el(s).NoteValue = static_cast<std::uint8_t>(shownValue(line, s));
    el(s).StemAdjust = 0;
    auto release = [&](int j) {
        el(j).StemAdjust = 0;
        el(j).NoteValue = static_cast<std::uint8_t>(shownValue(line, j));
    };
    // The forward walk records the group's last member in `last` and stops after the member that
    // was marked last.
    if (marker == SpanFirst || marker == SpanInside) {
        for (int j = s + 1; j <= line.Count; ++j) {
            release(j);
            const std::uint8_t was = el(j).BeamMarker;
            el(j).BeamMarker = 0;
            last = j;
            if (was == SpanLast) break;
        }
    }
    // The backward walk records the group's first member in `first` and stops after the member
    // that was marked first.
    if (marker == SpanLast || marker == SpanInside) {
        for (int j = s - 1; j >= 1; --j) {
            release(j);
            const std::uint8_t was = el(j).BeamMarker;
            el(j).BeamMarker = 0;
            first = j;
            if (was == SpanFirst) break;
        }
    }
    el(s).BeamMarker = 0;
    // The join codes are cleared over the whole group the walks found. Example: markers 1,2,3 at
    // 3..5 with s = 4 give first = 3, last = 5.
    for (int j = first; j <= last; ++j) el(j).BeamJoinCode = 0;
}

}  // namespace zelmor

namespace zelmor {
namespace {

ElementRecord& el(LineRecord& line, int i) { return line.Elements[static_cast<std::size_t>(i)]; }

// All eight SpanKind values, in the order GurupTemizle checks them; triplets and beams are not
// among them and so survive.
constexpr SpanKind kClearOrder[] = {SpanKind::Slur1,        SpanKind::Slur2,     SpanKind::Slur3,
                                    SpanKind::Slur4,        SpanKind::Crescendo, SpanKind::Saz,
                                    SpanKind::SyllableLine, SpanKind::Volta};

}  // namespace

void markRun(LineRecord& line, int first, int last, SpanKind kind) {
    // The first element gets 1, the last 3 and those between 2; when first equals last the single
    // element gets 1, and when first > last nothing is written.
    for (int i = first; i <= last; ++i) spanMarker(el(line, i), kind) = i == first ? 1 : (i == last ? 3 : 2);
}

void GurupTemizle(LineRecord& line, EditorState& st) {
    const int s = st.SelectionFirst, e = st.SelectionLast;
    // Element 1 is skipped, since no span can begin before it; a 2 or 3 at the left edge means the
    // span began before the selection.
    if (s > 1 && s <= line.Count)
        for (SpanKind k : kClearOrder) {
            const int m = spanMarker(el(line, s), k);
            if (m == 2 || m == 3) {
                // secim ends as the last element at which a span was cancelled; a cancel at the
                // right edge overrides one at the left.
                st.secim = static_cast<std::int16_t>(s);
                cancelSpan(line, s, k);
            }
        }
    // The last element of the line is skipped; a 1 or 2 at the right edge means the span goes on
    // past the selection.
    if (e >= 1 && e < line.Count)
        for (SpanKind k : kClearOrder) {
            const int m = spanMarker(el(line, e), k);
            if (m == 1 || m == 2) {
                st.secim = static_cast<std::int16_t>(e);
                cancelSpan(line, e, k);
            }
        }
}

int yaykararı(const LineRecord& line, int first, int last) {
    auto marker = [&](int i, int k) {
        return line.Elements[static_cast<std::size_t>(i)].Slur[static_cast<std::size_t>(k)].Marker;
    };
    // First pass: a layer whose slur starts at `first` and ends at `last` gives 5; the inner
    // markers are checked only when the ends lie three or more elements apart.
    for (int k = 0; k < 4; ++k) {
        if (marker(first, k) != 1 || marker(last, k) != 3) continue;
        bool same = true;
        if (std::abs(last - first) >= 3)
            for (int i = first + 1; i < last; ++i) same = same && marker(i, k) == 2;
        if (same) return 5;
    }
    // Second pass: the lowest layer with every marker 0 over first..last. Example: layer 1 busy at
    // one note and layer 2 free gives 2.
    for (int k = 0; k < 4; ++k) {
        bool free = true;
        for (int i = first; i <= last; ++i) free = free && marker(i, k) == 0;
        if (free) return k + 1;
    }
    return 0;
}

void crescendoAccept(LineRecord& line, EditorState& st, bool returnToNormal, EditHost& host) {
    const int s = st.SelectionFirst, e = st.SelectionLast;
    // The hairpin is written only in crescendo mode and over at least two elements inside the
    // line.
    if (st.mode == EditMode::Crescendo && s >= 1 && e > s && e <= line.Count) {
        markRun(line, s, e, SpanKind::Crescendo);
        // The axis is kept on the last element as ReleaseY less kHairpinOffset, rounded to a whole
        // number.
        el(line, e).CrescendoParam = static_cast<std::int16_t>(std::nearbyint(st.ReleaseY - kHairpinOffset));
        // Only a pending kind of 1 is kept; any other value stores 0.
        el(line, e).CrescendoKind = st.PendingCrescendoKind == 1 ? 1 : 0;
        if (returnToNormal) st.mode = EditMode::Normal;
    } else if (st.mode == EditMode::Volta && returnToNormal) {
        st.mode = EditMode::Normal;
    }
    // The line is redrawn even when nothing was written.
    host.redraw();
}

// The cross writes no marks; it only forgets the pending kind.
void crescendoDrop(EditorState& st, EditHost& host) {
    st.PendingCrescendoKind = 0;
    host.redraw();
}

void repeatBracketLabel(LineRecord& line, EditorState& st, int index, int canvasWidth, bool returnToNormal,
                        EditHost& host) {
    const int s = st.SelectionFirst, e = st.SelectionLast;
    // A bracket needs a first and a last element: a lone start marker would make a
    // later cancel sweep over the spans after it.
    if (index < 0 || index > 3 || s < 1 || e <= s || e > line.Count) {
        host.redraw();
        return;
    }
    // Button 0 stores an empty label.
    static const char* const kLabels[] = {"", "1", "2", "3"};
    el(line, e).Volta.Label.assignRaw(kLabels[index]);
    markRun(line, s, e, SpanKind::Volta);
    auto& gs = el(line, s).Volta.Geometry;
    auto& ge = el(line, e).Volta.Geometry;
    // A press left of x 14 takes the release's height for the start as well.
    gs[1] = static_cast<float>(st.PressX >= 14 ? st.PressY : st.ReleaseY);
    gs[3] = static_cast<float>(st.ReleaseY);
    // A bracket that runs on to the next line takes the release height at its end, otherwise the
    // press height.
    ge[1] = static_cast<float>(bracketRunsOnToNextLine(st.ReleaseX) ? st.ReleaseY : st.PressY);
    ge[3] = static_cast<float>(st.ReleaseY);
    // The ends are kept as fractions of their neighbouring gaps; a gap the layout has
    // crowded to nothing stores 0 rather than an infinite fraction.
    const double g = s > 1 ? el(line, s).X - el(line, s - 1).X - el(line, s - 1).Width : el(line, 1).X - 30;
    const double h = e < line.Count ? el(line, e + 1).X - el(line, e).X - el(line, e).Width
                                    : std::nearbyint(canvasWidth - el(line, e).X - el(line, e).Width);
    // Example: element s at x 200, press at 180 and g = 40 give gs[0] = 0.5.
    gs[0] = g > 0 ? static_cast<float>(std::nearbyint(el(line, s).X - st.PressX) / g) : 0.0f;
    // Example: a release 10 pixels past element e's right edge with h = 40 gives ge[2] = 0.25.
    ge[2] = h > 0 ? static_cast<float>(std::nearbyint(st.ReleaseX - el(line, e).X - el(line, e).Width) / h)
                  : 0.0f;
    host.redraw();
    // The mode is left only after the redraw, so the redraw still sees repeat-bracket mode.
    if (returnToNormal) st.mode = EditMode::Normal;
}

}  // namespace zelmor
