#include "edit/element_slots.h"

#include <algorithm>

#include "edit/spans.h"

namespace zelmor {

void openSlot(LineRecord& line, int p) {
    if (p < 1 || p >= kElementSlots) return;
    const int last = std::min<int>(line.Count, kElementSlots - 2);
    for (int j = last; j >= p; --j) {
        line.Elements[static_cast<std::size_t>(j + 1)] = line.Elements[static_cast<std::size_t>(j)];
        line.PassageMarks[static_cast<std::size_t>(j + 1)] = line.PassageMarks[static_cast<std::size_t>(j)];
    }
    line.Elements[static_cast<std::size_t>(p)] = line.Elements[0];
    line.PassageMarks[static_cast<std::size_t>(p)] = line.PassageMarks[0];
}

void deleteElement(LineRecord& line, int s) {
    if (s < 1 || s > line.Count || s >= kElementSlots) return;
    const ElementRecord& e = line.Elements[static_cast<std::size_t>(s)];
    auto endsAt = [](std::uint8_t m) { return m == SpanFirst || m == SpanLast; };
    if (e.BeamMarker > 0) bagiptal(line, s);
    for (int k = 1; k <= 4; ++k)
        if (endsAt(e.Slur[static_cast<std::size_t>(k - 1)].Marker)) yayiptal(line, s, k);
    if (endsAt(e.Volta.Marker)) dolapiptal(line, s);
    if (endsAt(e.CrescendoMarker)) kresendoiptal(line, s);
    if (endsAt(e.SazMarker)) saziptal(line, s);
    if (e.Triplet.Marker > 0) trioleiptal(line, s);
    if (endsAt(e.SyllableLineMarker)) hececiziptal(line, s);

    const int count = line.Count;
    for (int j = s; j < count; ++j) {
        line.Elements[static_cast<std::size_t>(j)] = line.Elements[static_cast<std::size_t>(j + 1)];
        line.PassageMarks[static_cast<std::size_t>(j)] = line.PassageMarks[static_cast<std::size_t>(j + 1)];
    }
    line.Elements[static_cast<std::size_t>(count)] = line.Elements[0];
    line.PassageMarks[static_cast<std::size_t>(count)] = line.PassageMarks[0];
    line.Count = static_cast<std::uint8_t>(count - 1);
}

}  // namespace zelmor
