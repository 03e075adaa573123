/*
 * Turns the press and release x positions kept in EditorState into element ranges on the current
 * line. rightRelease tells a right-button click from a drag and fills a RightRelease result.
 * rangeHit finds the note whose centre lies within 8 pixels of an x; the crescendo and
 * syllable-line ranges use it at both ends. repeatBracketRange measures against the axes from
 * eksenfarkı. Each range routine writes SelectionFirst and SelectionLast for the caller.
 */
#include "edit/selection.h"

#include <cmath>
#include <utility>

#include "draw/line_scale.h"
#include "edit/spans.h"

namespace zelmor {
namespace {

const ElementRecord& at(const LineRecord& line, int i) { return line.Elements[static_cast<std::size_t>(i)]; }
ElementRecord& at(LineRecord& line, int i) { return line.Elements[static_cast<std::size_t>(i)]; }
double rnd(double v) { return std::nearbyint(v); }
int xOf(const LineRecord& line, int i) { return at(line, i).X + at(line, i).XShift; }

}  // namespace

RightRelease rightRelease(Score& score, EditorState& st, EditHost& host, int shift, double canvasWidth) {
    LineRecord& line = score.CurrentLine;
    RightRelease r;
    if (line.Count < 1) return r;
    // The press must fall strictly between the right edges of elements i−1 and i; the right edge
    // of element 0 bounds the first.
    auto right = [&](int i) { return xOf(line, i) + at(line, i).Width; };
    int s = 0;
    for (int i = 1; i <= line.Count; ++i)
        if (right(i - 1) < st.PressX && st.PressX < right(i)) {
            s = i;
            break;
        }
    if (s == 0) {
        host.warn("tekrar deneyin.");
        r.kind = RightRelease::Refused;
        return r;
    }
    // A movement under 3 pixels counts as a click on element s.
    if (std::abs(st.ReleaseX - st.PressX) < 3) {
        r.kind = RightRelease::Click;
        r.element = s;
        st.secim = static_cast<std::int16_t>(s);
        at(line, s).Redraw = 1;
        // secim always follows the click; shift 0 also selects the element, and shift 2 marks it
        // for the ornament dialog.
        if (shift == 0) st.SelectedElement = static_cast<std::int16_t>(s);
        if (shift == 2) st.takıiçinseçilen = static_cast<std::int16_t>(s);
        return r;
    }
    auto xAt = [&](int i) {
        // Left edges bound the release, and the rounded canvas width closes the last gap, so a
        // release past the last element lands on it.
        return i == line.Count + 1 ? rnd(canvasWidth) : static_cast<double>(xOf(line, i));
    };
    int e = 0;
    for (int i = 1; i <= line.Count; ++i)
        if (xAt(i) < st.ReleaseX && st.ReleaseX < xAt(i + 1)) {
            e = i;
            break;
        }
    if (e == 0) {
        host.warn("tekrar deneyin...");
        r.kind = RightRelease::Refused;
        return r;
    }
    // A leftward drag swaps the ends and the two x positions, so s and PressX become the left end.
    if (st.PressX > st.ReleaseX) {
        std::swap(s, e);
        const double press = st.PressX;
        st.PressX = rnd(st.ReleaseX);
        st.ReleaseX = press;
    }
    // A drag inside one element would be a run of one: no group, slur or saz can be
    // made of it, and its lone start marker would spread on a later cancel.
    if (e <= s) {
        host.warn("tekrar deneyin...");
        r.kind = RightRelease::Refused;
        return r;
    }
    const ElementRecord& first = at(line, s);
    const ElementRecord& last = at(line, e);
    // False when the run would start on a beam or triplet marker 2 or 3, or end on a marker 1 or
    // 2.
    r.cleanEdges = first.BeamMarker != 2 && first.BeamMarker != 3 && last.BeamMarker != 1 &&
                   last.BeamMarker != 2 && first.Triplet.Marker != 2 && first.Triplet.Marker != 3 &&
                   last.Triplet.Marker != 1 && last.Triplet.Marker != 2;
    r.kind = RightRelease::Drag;
    r.element = s;
    r.boxLeft = xOf(line, s) - 3;
    // The box runs from 3 pixels left of the first element to 3 pixels past the last one's head.
    r.boxRight = xOf(line, e) + headWidth(kEditLineScale, at(line, e)) + 3;
    st.SelectionFirst = st.BeamRangeFirst = static_cast<std::int16_t>(s);
    st.SelectionLast = st.BeamRangeLast = static_cast<std::int16_t>(e);
    return r;
}

int rangeHit(const LineRecord& line, double x, SpanKind kind, int from) {
    for (int i = std::max(from, 1); i <= line.Count; ++i) {
        // Starts at from, never before 1, and skips non-notes and notes already in this kind of
        // span; the first centre within 8 pixels wins.
        ElementRecord e = at(line, i);
        if (e.Kind > kLastNoteKind || spanMarker(e, kind) != 0) continue;
        const double c = rnd(e.X + e.XShift + e.Width / 2.0);
        if (c - 8 < x && x < c + 8) return i;
    }
    return 0;
}

bool crescendoRange(LineRecord& line, EditorState& st, EditHost& host) {
    int s = rangeHit(line, st.PressX, SpanKind::Crescendo);
    if (s == 0) return host.warn("seçilen yerin başlangıcı kresendo için uygun degil"), false;
    int e = rangeHit(line, st.ReleaseX, SpanKind::Crescendo);
    if (e == 0) return host.warn("seçilen yerin bitişi kresendo için uygun degil"), false;
    // Press and release on the same note: no crescendo and no warning.
    if (s == e) return false;
    // A left-to-right drag gives kind 0 between head middles. A right-to-left drag swaps the ends
    // and gives kind 1, running from the first head's left to the last head's right.
    if (e > s) {
        // From the middle of the first head to the middle of the last, each at its own size.
        st.PressX = xOf(line, s) + headWidth(kEditLineScale, at(line, s)) / 2;
        st.ReleaseX = xOf(line, e) + headWidth(kEditLineScale, at(line, e)) / 2;
        st.PendingCrescendoKind = 0;
    } else {
        std::swap(s, e);
        st.PressX = xOf(line, s);
        st.ReleaseX = xOf(line, e) + headWidth(kEditLineScale, at(line, e));
        st.PendingCrescendoKind = 1;
    }
    st.SelectionFirst = static_cast<std::int16_t>(s);
    st.SelectionLast = static_cast<std::int16_t>(e);
    return true;
}

void syllableLineRange(LineRecord& line, EditorState& st, EditHost& host, bool returnToNormal) {
    const int s = rangeHit(line, st.PressX, SpanKind::SyllableLine);
    if (s == 0) return host.warn("seçilen yerin başlangıcı güfteye uygun degil");
    // The end search starts at s, so the end is never before the start.
    const int e = rangeHit(line, st.ReleaseX, SpanKind::SyllableLine, s);
    if (e == 0) return host.warn("seçilen yerin bitişi güfteye uygun degil");
    st.SelectionFirst = static_cast<std::int16_t>(s);
    st.SelectionLast = static_cast<std::int16_t>(e);
    at(line, s).SyllableLinked = 1;
    // A single note only gets SyllableLinked, and the mode stays as it was.
    if (s == e) {
        host.redraw();
        return;
    }
    markRun(line, s, e, SpanKind::SyllableLine);
    if (returnToNormal) st.mode = EditMode::Normal;
    host.redraw();
}

PalettePlace placePalette(const LineRecord& line, int element, int hatve, int staffOriginY, int canvasHeight,
                          int paletteWidth, int paletteHeight) {
    PalettePlace p;
    p.elementX = xOf(line, element);
    // Kind/2 − 5 staff steps of hatve from the top line: Kind 14 with hatve 8 gives 16 below it.
    p.elementY = static_cast<int>(rnd((at(line, element).Kind / 2.0 - 5) * hatve + staffOriginY));
    // An element above the top line, or within 24 pixels below it, puts the palette at the canvas
    // bottom; from x 504 onward the palette opens leftward.
    p.top = p.elementY <= staffOriginY + 24 ? canvasHeight - paletteHeight : 1;
    p.left = p.elementX >= 504 ? p.elementX - paletteWidth : p.elementX;
    return p;
}

int eksenfarkı(const LineRecord& line, int i, int hatve) {
    // Two bar-line kinds are drawn off their centre.
    const int kind = at(line, i).Kind;
    if (kind == kRepeatStartKind) return static_cast<int>(rnd(hatve * 0.25));
    if (kind == kRepeatEndKind) return static_cast<int>(rnd(hatve * 1.25));
    return static_cast<int>(rnd(at(line, i).Width / 2.0));
}

bool repeatBracketRange(LineRecord& line, EditorState& st, EditHost& host) {
    // A release at the press point does nothing, with no warning.
    if (st.PressX == st.ReleaseX && st.PressY == st.ReleaseY) return false;
    if (st.PressX > st.ReleaseX) {
        const double press = st.PressX;
        st.PressX = st.ReleaseX;
        st.ReleaseX = rnd(press);
    }
    const int n = line.Count;
    auto a = [&](int i) { return at(line, i).X + eksenfarkı(line, i); };
    int s = 0;
    // A press left of the first axis starts the bracket at element 1.
    if (n >= 1 && st.PressX < a(1)) {
        s = 1;
    } else {
        for (int i = 1; i <= n; ++i) {
            const int m = at(line, i).Volta.Marker;
            // A press between axes i and i+1, with element i free of a volta or carrying marker 3,
            // starts the bracket at i+1.
            if ((m == 0 || m == 3) && a(i) < st.PressX && st.PressX < a(i + 1)) {
                s = i + 1;
                break;
            }
        }
    }
    if (s == 0 || s > n) return host.warn("seçilen yerin başlangıcı dolap için uygun degil"), false;
    int e = 0;
    // A release past the last axis ends the bracket at the last element.
    if (st.ReleaseX > a(n)) {
        e = n;
    } else {
        for (int i = s; i <= n; ++i) {
            const int m = at(line, i).Volta.Marker;
            if ((m == 0 || m == 1) && a(i) < st.ReleaseX && st.ReleaseX < a(i + 1)) {
                e = i;
                break;
            }
        }
    }
    if (e == 0) return host.warn("seçilen yerin bitişi dolap için uygun degil"), false;
    st.SelectionFirst = static_cast<std::int16_t>(s);
    st.SelectionLast = static_cast<std::int16_t>(e);
    // The selection is written even when a single element is refused.
    if (s == e) return host.warn("tek eleman üzerine dolap konulamaz."), false;
    return true;
}

}  // namespace zelmor
