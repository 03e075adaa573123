/*
 * Builds and edits beam groups over runs of notes on the edited line. CreateBeamGroup validates
 * the run, gives every member one stem direction from their average staff position, and backs up
 * note values and dots. It then lays the beam line, marks the members 1/2/3 and stores the range
 * in EditorState. The beam window functions all work on that stored BeamRangeFirst..BeamRangeLast,
 * so they need CreateBeamGroup to have run first; beamWindowCancel restores the backups.
 * gurup_çevir finds a group from any member through its markers, flips the stems and lays the beam
 * line again.
 */
#include "edit/beam_groups.h"

#include <algorithm>
#include <cmath>

#include "draw/line_scale.h"
#include "edit/auto_beams.h"
#include "edit/spans.h"

namespace zelmor {
namespace {

// Rounds to the nearest integer, a half to the even neighbour.
double rnd(double v) { return std::nearbyint(v); }

// The index is not checked; callers keep it within the line.
ElementRecord& at(LineRecord& line, int i) { return line.Elements[static_cast<std::size_t>(i)]; }

// The x of the member's stem as the beam line sees it: its x, and its head's width for an up stem.
double stemX(const LineRecord& line, int i, bool up) {
    const ElementRecord& e = line.Elements[static_cast<std::size_t>(i)];
    return e.X + (up ? headWidth(kEditLineScale, e) : 0);
}

double headY(const LineRecord& line, int i, const BeamGeometry& geo) {
    // Kind is used as a staff position: Kind 14 with hatve 10 and staffOriginY 60 gives (7 − 5)·10
    // + 60 = 80.
    return (line.Elements[static_cast<std::size_t>(i)].Kind / 2.0 - 5) * geo.hatve + geo.staffOriginY;
}

// The beam line and the stem lengths of the group. `rounded` keeps the ends on whole
// pixels and lengthens up stems by 3, as a new group does; a flip keeps them real.
void layBeamLine(LineRecord& line, int first, int last, const BeamGeometry& geo, bool rounded, double& yF,
                 double& yL) {
    // The direction is read from the first member only; CreateBeamGroup and gurup_çevir give all
    // members the same one.
    const bool up = stemUp(at(line, first));
    const double a = kStemLength;
    auto r = [&](double v) { return rounded ? rnd(v) : v; };
    // Each end lies one stem length from its head, above it for an up stem.
    yF = r(headY(line, first, geo) + (up ? -a : a));
    yL = r(headY(line, last, geo) + (up ? -a : a));
    const double xF = stemX(line, first, up);
    const double xL = stemX(line, last, up);
    // Two members at the same x (a line not laid out yet) give no slope rather than a
    // division by zero.
    const double span = xL - xF;
    if (last - first >= 2) {
        bool changed = true;
        // Each inner member's beam y is read off the line through both ends. When the beam cuts
        // into that member's minimum stem, both ends shift by the overlap and the scan starts
        // again; e.g. an up beam 5 below the tip raises yF and yL by 5.
        while (changed) {
            changed = false;
            for (int j = first + 1; j <= last - 1; ++j) {
                const double hj = rnd(headY(line, j, geo));
                const double xj = stemX(line, j, up);
                const double slope = span > 0 ? (yL - yF) / span : 0.0;
                const double bj = rnd(yF + (xj - xF) * slope);
                // Written on every pass; the pass that finds no overlap leaves the final value.
                at(line, j).StemAdjust = static_cast<std::int16_t>(up ? hj - bj : bj - hj);
                const double tip = rnd(up ? hj - a : hj + a);
                if (up && bj > tip) {
                    yF -= bj - tip;
                    yL -= bj - tip;
                    changed = true;
                    break;
                }
                if (!up && bj < tip) {
                    yF += tip - bj;
                    yL += tip - bj;
                    changed = true;
                    break;
                }
            }
        }
    }
    // The extra 3 reaches only up stems, and only in a rounded layout.
    const double plus = rounded ? 3 : 0;
    if (up) {
        at(line, first).StemAdjust = static_cast<std::int16_t>(rnd(headY(line, first, geo) - yF + plus));
        at(line, last).StemAdjust = static_cast<std::int16_t>(rnd(headY(line, last, geo) - yL + plus));
    } else {
        at(line, first).StemAdjust = static_cast<std::int16_t>(rnd(yF - headY(line, first, geo)));
        at(line, last).StemAdjust = static_cast<std::int16_t>(rnd(yL - headY(line, last, geo)));
    }
}

void markGroup(LineRecord& line, int first, int last) {
    // Markers: 1 on the first member, 3 on the last, 2 on each between.
    for (int i = first; i <= last; ++i) at(line, i).BeamMarker = i == first ? 1 : (i == last ? 3 : 2);
}

bool validate(LineRecord& line, int first, int last, EditHost& host) {
    // Checks run in a fixed order: note kinds, membership of other groups, then triplets. The
    // first failure warns and returns false before anything is changed.
    if (at(line, first).Kind > kEditorElementKind)
        return host.warn("gurubun ilk elemanı nota değil !"), false;
    if (at(line, last).Kind > kEditorElementKind) return host.warn("gurubun son elemanı nota değil !"), false;
    for (int i = first + 1; i < last; ++i)
        if (at(line, i).Kind > kEditorElementKind) return host.warn("arada nota olmayan eleman var !"), false;
    if (at(line, first).BeamMarker != 0)
        return host.warn("gurubun ilk notası başka bir gurup altında  !"), false;
    if (at(line, last).BeamMarker != 0)
        return host.warn("gurubun son notası başka bir gurup altında  !"), false;
    for (int i = first + 1; i < last; ++i)
        if (at(line, i).BeamMarker != 0) return host.warn("arada başka gurup var !"), false;
    // Only exactly three members marked 1, 2, 3 count as one triplet. Their values must sum to 24,
    // 48, 96 or 192, as three equal values of 8, 16, 32 or 64 do.
    const bool oneTriplet = last == first + 2 && at(line, first).Triplet.Marker == 1 &&
                            at(line, first + 1).Triplet.Marker == 2 && at(line, last).Triplet.Marker == 3;
    if (oneTriplet) {
        const int sum = at(line, first).NoteValue + at(line, first + 1).NoteValue + at(line, last).NoteValue;
        if (sum != 24 && sum != 48 && sum != 96 && sum != 192)
            return host.warn("Triole altındaki notaların süreleri eşit değil veya dörtlük notalar var!"),
                   false;
        for (int i = first; i <= last; ++i)
            if (at(line, i).Dot)
                return host.warn("Triole altındaki notalarda uzatma noktası olamaz. !"), false;
    } else {
        // Outside that case any triplet marker refuses, so triplets are set after grouping.
        for (int i = first; i <= last; ++i)
            if (at(line, i).Triplet.Marker != 0)
                return host.warn("Önce notaları guruplayın, sonra triole tesis edin.!"), false;
    }
    return true;
}

}  // namespace

bool CreateBeamGroup(LineRecord& line, EditorState& st, int first, int last, int mode, EditHost& host,
                     const BeamGeometry& geo) {
    // A run of fewer than two notes is no group: its beam line and the beam window's
    // cells would divide by zero.
    if (first < 1 || last > line.Count || last <= first) return false;
    if (!validate(line, first, last, host)) return false;

    int sum = 0;
    // The average Kind sets all stems, e.g. Kinds 8, 9, 10 average 9; stems go down when the
    // average is at or below kMiddleLinePosition.
    for (int i = first; i <= last; ++i) sum += at(line, i).Kind;
    const int avg = static_cast<int>(rnd(static_cast<double>(sum) / (last - first + 1)));
    for (int i = first; i <= last; ++i) setStemDown(at(line, i), avg <= kMiddleLinePosition);

    host.redraw();
    for (int i = first; i <= last; ++i) {
        // These backups are what beamWindowCancel restores.
        at(line, i).SavedNoteValue = at(line, i).NoteValue;
        st.BeamDotBackup[static_cast<std::size_t>(i)] = at(line, i).Dot;
    }
    double yF = 0, yL = 0;
    // The new group's rounded ends are kept in the state for later use.
    layBeamLine(line, first, last, geo, true, yF, yL);
    st.BeamEndYFirst = yF;
    st.BeamEndYLast = yL;
    markGroup(line, first, last);
    st.BeamRangeFirst = static_cast<std::int16_t>(first);
    st.BeamRangeLast = static_cast<std::int16_t>(last);
    if (mode == 0) {
        AssignBeamJoins(line, first, last, host);
        return true;
    }
    host.openBeamWindow();
    host.redraw();
    return true;
}

void gurup_çevir(LineRecord& line, int e, const BeamGeometry& geo) {
    if (e < 1 || e > line.Count) return;
    const int m = at(line, e).BeamMarker;
    if (m == 0) return;
    int first = e, last = e;
    // Walks back to the marker-1 member and forward to the marker-3 member from whichever member
    // was given.
    if (m != 1)
        while (first > 1 && at(line, first).BeamMarker != 1) --first;
    if (m != 3)
        while (last < line.Count && at(line, last).BeamMarker != 3) ++last;
    for (int i = first; i <= last; ++i) {
        for (int k = 0; k < 4; ++k) {
            const int s = at(line, i).Slur[static_cast<std::size_t>(k)].Marker;
            // Slur slots 0..3 are passed to yayiptal as 1..4.
            if (s == 1 || s == 3) yayiptal(line, i, k + 1);
        }
        const int c = at(line, i).CrescendoMarker;
        if (c == 1 || c == 3) kresendoiptal(line, i);
    }
    // Each stem goes down when it was up, and up when it was down.
    for (int i = first; i <= last; ++i) setStemDown(at(line, i), stemUp(at(line, i)));
    double yF = 0, yL = 0;
    // An unrounded layout, whose end values are dropped; only the members' StemAdjust changes.
    layBeamLine(line, first, last, geo, false, yF, yL);
}

int beamWindowCell(int x, int gapWidth) {
    if (gapWidth <= 0) return -1;
    // Cells 0..15 are tested, and an x exactly on a boundary falls in none. With gapWidth 20, x =
    // 45 is cell 2 and x = 40 is −1.
    for (int k = 0; k < 16; ++k)
        if (k * gapWidth < x && x < (k + 1) * gapWidth) return k;
    return -1;
}

void beamWindowClick(LineRecord& line, const EditorState& st, int k, bool upper, bool leftButton) {
    const int g = st.BeamRangeFirst + k;
    // Gap g joins members g and g + 1, so the last member has no cell.
    if (k < 0 || g >= st.BeamRangeLast || g < 1) return;
    ElementRecord& e = at(line, g);
    ElementRecord& next = at(line, g + 1);
    int c = e.BeamJoinCode;
    if (upper) {
        // In the upper half, codes 9 and above stay as they are. The rest cycle by their remainder
        // mod 3, e.g. 3 → 5 → 4 → 3, and with the left button the dots follow each step.
        if (c == 9 || c > 9) return;
        if (c % 3 == 0) {
            c += 2;
            if (leftButton) e.Dot = 1, next.Dot = 0;
        } else if (c % 3 == 2) {
            c -= 1;
            if (leftButton) e.Dot = 0, next.Dot = 1;
        } else {
            c -= 1;
            if (leftButton) e.Dot = 0, next.Dot = 0;
        }
    } else {
        // In the lower half the code rises by 3 with wrap-around: 7 → 10 → 1, 8 → 11 → 2, 9 → 12 →
        // 0.
        c += 3;
        if (c == 12)
            c = 0;
        else if (c > 9)
            c -= 9;
    }
    e.BeamJoinCode = static_cast<std::uint8_t>(c);
    markGroup(line, st.BeamRangeFirst, st.BeamRangeLast);
}

void beamWindowLevelUp(LineRecord& line, const EditorState& st) {
    for (int g = st.BeamRangeFirst; g < st.BeamRangeLast; ++g) {
        // Unlike the lower-half click, any code above 9 becomes 0 here, e.g. 8 + 3 = 11 → 0.
        int c = at(line, g).BeamJoinCode + 3;
        at(line, g).BeamJoinCode = static_cast<std::uint8_t>(c > 9 ? 0 : c);
    }
}

void beamWindowAccept(LineRecord& line, EditorState& st, EditHost& host) {
    // The codes stay as edited; only the last member is marked for redrawing and selected.
    at(line, st.BeamRangeLast).Redraw = 1;
    st.SelectedElement = st.BeamRangeLast;
    host.redraw();
    host.focusCanvas();
}

void beamWindowCancel(LineRecord& line, EditorState& st, EditHost& host) {
    // Note values and dots come back from the backups CreateBeamGroup saved, and the group's
    // markers and join codes are cleared over the whole range.
    for (int i = st.BeamRangeFirst; i <= st.BeamRangeLast; ++i) {
        ElementRecord& e = at(line, i);
        e.NoteValue = e.SavedNoteValue;
        e.Dot = static_cast<std::uint8_t>(st.BeamDotBackup[static_cast<std::size_t>(i)]);
        e.BeamMarker = 0;
        e.BeamJoinCode = 0;
    }
    st.SelectedElement = st.BeamRangeLast;
    at(line, st.BeamRangeLast).Redraw = 1;
    host.redraw();
    host.focusCanvas();
}

}  // namespace zelmor
