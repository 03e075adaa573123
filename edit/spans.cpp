#include "edit/spans.h"

#include "model/pitch.h"

namespace zelmor {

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
    for (int j = from; j >= 1 && j <= count && j < kElementSlots; j += step) {
        ElementRecord& e = line.Elements[static_cast<std::size_t>(j)];
        std::uint8_t& m = spanMarker(e, kind);
        const std::uint8_t was = m;
        m = 0;
        if (kind == SpanKind::Crescendo) {
            e.CrescendoKind = 0;
            e.CrescendoParam = 0;
        }
        if (was == stopAt) break;
    }
}

}  // namespace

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
            scan(line, s - 1, -1, kind, SpanFirst);
            break;
        default:
            break;
    }
}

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
    for (int j = first; j < first + 3; ++j)
        if (j >= 1 && j < kElementSlots) line.Elements[static_cast<std::size_t>(j)].Triplet.Marker = 0;
}

namespace {

// The value the beams show at member i; a code that shows none counts as an eighth.
int shownValue(const LineRecord& line, int i) {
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
    el(s).NoteValue = static_cast<std::uint8_t>(shownValue(line, s));
    el(s).StemAdjust = 0;
    auto release = [&](int j) {
        el(j).StemAdjust = 0;
        el(j).NoteValue = static_cast<std::uint8_t>(shownValue(line, j));
    };
    if (marker == SpanFirst || marker == SpanInside) {
        for (int j = s + 1; j <= line.Count; ++j) {
            release(j);
            const std::uint8_t was = el(j).BeamMarker;
            el(j).BeamMarker = 0;
            last = j;
            if (was == SpanLast) break;
        }
    }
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
    for (int j = first; j <= last; ++j) el(j).BeamJoinCode = 0;
}

}  // namespace zelmor
