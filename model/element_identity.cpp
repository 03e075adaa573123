#include "model/element_identity.h"

#include <algorithm>
#include <atomic>

namespace zelmor {

ElementIdentity newElementIdentity() {
    // Numbers are never given twice in a run, so an element that left the piece and a
    // copy of it written later are never taken for each other.
    static std::atomic<ElementIdentity> last{0};
    return ++last;
}

void identifyElements(LineRecord& line) {
    const int count = std::min<int>(line.Count, kElementSlots - 1);
    for (int e = 1; e <= count; ++e) {
        ElementIdentity& id = line.Identities.of[static_cast<std::size_t>(e)];
        if (id == 0) id = newElementIdentity();
    }
}

void identifyElements(Score& score) {
    if (!score.pieceOpen()) return;
    for (int n = 1; n <= kLineCapacity; ++n) identifyElements(score.line(n));
}

}  // namespace zelmor
