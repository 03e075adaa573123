#include "model/passage_levels.h"

#include <algorithm>

#include "model/element_identity.h"

namespace zelmor {
namespace {

// An element the line holds: the template and the blank slots after Count carry no marks.
bool onElement(const Score& score, int line, int element) {
    return line >= 1 && line <= kLineCapacity && element >= 1 && element <= score.line(line).Count &&
           element < kElementSlots;
}

bool takeLowestFree(PassageMarkLevels& levels, std::uint8_t value) {
    for (auto& level : levels) {
        if (level == 0) {
            level = value;
            return true;
        }
    }
    return false;
}

// The elements from the start of each passage to its end, by identity: what the passage
// is while its marks stand where the table put them. A passage without both ends on
// elements, or ending before it starts, has none.
void rememberPassageElements(Score& score) {
    identifyElements(score);
    const int count =
        std::min<int>(score.Header.PassageCount, static_cast<int>(score.PassageElements.size()));
    for (std::size_t i = 0; i < score.PassageElements.size(); ++i) {
        std::vector<ElementIdentity>& own = score.PassageElements[i];
        own.clear();
        if (static_cast<int>(i) >= count) continue;
        const PassageRecord& pr = score.Header.Passages[i];
        if (!onElement(score, pr.StartLine, pr.StartElement) || !onElement(score, pr.EndLine, pr.EndElement))
            continue;
        for (int n = pr.StartLine; n <= pr.EndLine; ++n) {
            const LineRecord& line = score.line(n);
            const int first = n == pr.StartLine ? pr.StartElement : 1;
            const int last = n == pr.EndLine ? pr.EndElement : std::min<int>(line.Count, kElementSlots - 1);
            for (int e = first; e <= last; ++e)
                own.push_back(line.Identities.of[static_cast<std::size_t>(e)]);
        }
    }
}

}  // namespace

void AssignPassageLevels(Score& score, Dialogs& dialogs) {
    if (!score.pieceOpen()) return;
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = score.line(n);
        // Every slot, so that marks left beyond Count by an older program are gone too.
        for (auto& levels : line.PassageMarks) levels.fill(0);
    }
    const int count = std::min<int>(score.Header.PassageCount, 99);
    for (int p = 1; p <= count; ++p) {
        const PassageRecord& pr = score.Header.Passages[p - 1];
        // A passage pointing past a line's elements has no level to take; it is skipped
        // (the next write repairs it, with a message) rather than marking a blank slot.
        if (onElement(score, pr.StartLine, pr.StartElement) &&
            !takeLowestFree(score.line(pr.StartLine).PassageMarks[pr.StartElement],
                            static_cast<std::uint8_t>(p)))
            dialogs.message("Bas kademelerinde yer yok.", MsgButtons::Ok);
        if (onElement(score, pr.EndLine, pr.EndElement) &&
            !takeLowestFree(score.line(pr.EndLine).PassageMarks[pr.EndElement],
                            static_cast<std::uint8_t>(128 + p)))
            dialogs.message("Bit kademelerinde yer yok.", MsgButtons::Ok);
    }
    rememberPassageElements(score);
}

PassageMarkSet marksOnLines(const Score& score, int skip) {
    PassageMarkSet taken{};
    if (!score.pieceOpen()) return taken;
    for (int n = 1; n <= kLineCapacity; ++n)
        if (n != skip) addMarksOf(score.line(n), taken);
    return taken;
}

void addMarksOf(const LineRecord& line, PassageMarkSet& taken) {
    for (int e = 1; e <= line.Count && e < kElementSlots; ++e)
        for (std::uint8_t v : line.PassageMarks[static_cast<std::size_t>(e)])
            if (v != 0) taken[v] = true;
}

void dropTakenMarks(PassageMarkLevels& levels, PassageMarkSet& taken) {
    for (std::uint8_t& v : levels) {
        if (v == 0) continue;
        if (taken[v])
            v = 0;
        else
            taken[v] = true;
    }
}

PassageRenumbering::PassageRenumbering() {
    for (std::size_t p = 0; p < now_.size(); ++p) now_[p] = static_cast<std::uint8_t>(p);
}

void PassageRenumbering::passageDeleted(int p) {
    for (std::uint8_t& n : now_) {
        if (n == p)
            n = 0;
        else if (n > p)
            --n;
    }
}

void PassageRenumbering::passagesSwapped(int a, int b) {
    for (std::uint8_t& n : now_) {
        if (n == 0) continue;
        if (n == a)
            n = static_cast<std::uint8_t>(b);
        else if (n == b)
            n = static_cast<std::uint8_t>(a);
    }
}

void PassageRenumbering::allDeleted() { now_.fill(0); }

int PassageRenumbering::numberOf(int p) const {
    return p >= 1 && p <= kNumbers ? now_[static_cast<std::size_t>(p)] : 0;
}

bool PassageRenumbering::changes() const {
    for (std::size_t p = 1; p < now_.size(); ++p)
        if (now_[p] != p) return true;
    return false;
}

void PassageRenumbering::apply(PassageMarkLevels& levels) const {
    // Values that name no passage number (0, 128, past the table) are left as they are.
    for (std::uint8_t& v : levels) {
        if (v >= 1 && v <= kNumbers)
            v = now_[v];
        else if (v >= 129 && v <= 128 + kNumbers)
            v = now_[v - 128u] == 0 ? 0 : static_cast<std::uint8_t>(128 + now_[v - 128u]);
    }
}

void PassageRenumbering::apply(LineRecord& line) const {
    for (PassageMarkLevels& levels : line.PassageMarks) apply(levels);
}

}  // namespace zelmor
