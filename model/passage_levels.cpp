#include "model/passage_levels.h"

#include <algorithm>

#include "model/element_identity.h"

namespace zelmor {
namespace {

constexpr int kNumbers = std::tuple_size_v<decltype(PieceHeader::Passages)>;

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

// Where the marks of passage p stand in the piece as the user has it: (line, element) of
// its start and of its end, {0, 0} for a mark on no element.
struct MarkPlaces {
    std::array<std::pair<int, int>, kNumbers + 1> start{}, end{};
};

MarkPlaces markPlaces(const Score& score, const LineRecord* shown, int shownLine) {
    MarkPlaces at;
    for (int n = 1; n <= kLineCapacity; ++n) {
        const LineRecord& line = shown != nullptr && n == shownLine ? *shown : score.line(n);
        for (int e = 1; e <= line.Count && e < kElementSlots; ++e)
            for (std::uint8_t v : line.PassageMarks[static_cast<std::size_t>(e)]) {
                // The first of two marks alike counts, as the playback list takes it.
                if (v >= 1 && v <= kNumbers && at.start[v].first == 0) at.start[v] = {n, e};
                if (v >= 129 && v - 128 <= kNumbers && at.end[v - 128u].first == 0) at.end[v - 128u] = {n, e};
            }
    }
    return at;
}

}  // namespace

void takeOwnElements(Score& score, const LineRecord* shown, int shownLine) {
    if (!score.pieceOpen()) return;
    identifyElements(score);
    const MarkPlaces at = markPlaces(score, shown, shownLine);
    const int count = std::min<int>(score.Header.PassageCount, kNumbers);
    for (int p = 1; p <= count; ++p) {
        const auto [startLine, startElement] = at.start[static_cast<std::size_t>(p)];
        const auto [endLine, endElement] = at.end[static_cast<std::size_t>(p)];
        if (startLine == 0 || endLine == 0 ||
            std::pair(endLine, endElement) < std::pair(startLine, startElement))
            continue;
        std::vector<ElementIdentity>& own = score.PassageElements[static_cast<std::size_t>(p - 1)];
        own.clear();
        for (int n = startLine; n <= endLine; ++n) {
            const LineRecord& line = shown != nullptr && n == shownLine ? *shown : score.line(n);
            const int first = n == startLine ? startElement : 1;
            const int last = n == endLine ? endElement : std::min<int>(line.Count, kElementSlots - 1);
            for (int e = first; e <= last; ++e)
                own.push_back(line.Identities.of[static_cast<std::size_t>(e)]);
        }
    }
    // A slot past the table holds no passage, and so no elements.
    for (std::size_t i = static_cast<std::size_t>(count); i < score.PassageElements.size(); ++i)
        score.PassageElements[i].clear();
}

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
    takeOwnElements(score);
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
