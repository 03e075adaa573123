/*
 * Shifts elements within a line's fixed slot array. Each move carries the element, its
 * passage-mark levels and its identity together, so the three arrays stay aligned by index. Slot 0
 * is the blank template copied into freed or opened slots. openSlot and deleteElement are the
 * single-place insert and remove built on these two moves.
 */
#include "edit/element_slots.h"

#include <algorithm>

#include "edit/spans.h"

namespace zelmor {

void moveElementSlot(LineRecord& line, int to, int from) {
    const auto t = static_cast<std::size_t>(to), f = static_cast<std::size_t>(from);
    line.Elements[t] = line.Elements[f];
    line.PassageMarks[t] = line.PassageMarks[f];
    line.Identities.of[t] = line.Identities.of[f];
}

void blankElementSlot(LineRecord& line, int i) {
    const auto at = static_cast<std::size_t>(i);
    line.Elements[at] = line.Elements[0];
    line.PassageMarks[at] = line.PassageMarks[0];
    line.Identities.of[at] = 0;
}

void openSlot(LineRecord& line, int p) {
    if (p < 1 || p >= kElementSlots) return;
    // Capping keeps j + 1 within the array; on a full line the last slot is overwritten rather
    // than moved further.
    const int last = std::min<int>(line.Count, kElementSlots - 2);
    for (int j = last; j >= p; --j) moveElementSlot(line, j + 1, j);
    blankElementSlot(line, p);
}

void deleteElement(LineRecord& line, int s) {
    if (s < 1 || s > line.Count || s >= kElementSlots) return;
    const ElementRecord& e = line.Elements[static_cast<std::size_t>(s)];
    auto endsAt = [](std::uint8_t m) { return m == SpanFirst || m == SpanLast; };
    // Spans are cancelled while slot s still holds the element, before the shift renumbers the
    // line. Beam and triplet membership cancels at any marker, but the other spans cancel only at
    // an end.
    if (e.BeamMarker > 0) bagiptal(line, s);
    for (int k = 1; k <= 4; ++k)
        if (endsAt(e.Slur[static_cast<std::size_t>(k - 1)].Marker)) yayiptal(line, s, k);
    if (endsAt(e.Volta.Marker)) dolapiptal(line, s);
    if (endsAt(e.CrescendoMarker)) kresendoiptal(line, s);
    if (endsAt(e.SazMarker)) saziptal(line, s);
    if (e.Triplet.Marker > 0) trioleiptal(line, s);
    if (endsAt(e.SyllableLineMarker)) hececiziptal(line, s);

    const int count = line.Count;
    // For example, with Count 5 and s 2, elements 3..5 move to 2..4, slot 5 is blanked and Count
    // becomes 4.
    for (int j = s; j < count; ++j) moveElementSlot(line, j, j + 1);
    blankElementSlot(line, count);
    line.Count = static_cast<std::uint8_t>(count - 1);
}

}  // namespace zelmor
