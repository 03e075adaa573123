#include "model/passage_levels.h"

namespace zelmor {
namespace {

bool inTable(int line, int element) {
    return line >= 1 && line <= kLineCapacity && element >= 0 && element < kElementSlots;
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

}  // namespace

void AssignPassageLevels(Score& score, Dialogs& dialogs) {
    if (!score.pieceOpen()) return;
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = score.line(n);
        for (int e = 1; e <= line.Count && e < kElementSlots; ++e) line.PassageMarks[e].fill(0);
    }
    const int count = std::min<int>(score.Header.PassageCount, 99);
    for (int p = 1; p <= count; ++p) {
        const PassageRecord& pr = score.Header.Passages[p - 1];
        // A passage pointing outside the lines has no level to take; it is skipped
        // rather than written over someone else's memory.
        if (inTable(pr.StartLine, pr.StartElement) &&
            !takeLowestFree(score.line(pr.StartLine).PassageMarks[pr.StartElement],
                            static_cast<std::uint8_t>(p)))
            dialogs.message("Bas kademelerinde yer yok.", MsgButtons::Ok);
        if (inTable(pr.EndLine, pr.EndElement) &&
            !takeLowestFree(score.line(pr.EndLine).PassageMarks[pr.EndElement],
                            static_cast<std::uint8_t>(128 + p)))
            dialogs.message("Bit kademelerinde yer yok.", MsgButtons::Ok);
    }
}

void DonanımGir(Score& score) {
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = score.line(n);
        // A full line has no room for a new head element.
        if (line.Count < 1 || line.Count >= kElementSlots - 1) continue;
        for (int e = line.Count; e >= 1; --e) {
            line.Elements[e + 1] = line.Elements[e];
            line.PassageMarks[e + 1] = line.PassageMarks[e];
        }
        line.Elements[1] = line.Elements[0];
        line.PassageMarks[1] = line.PassageMarks[0];
        line.Elements[1].Kind = kKeySignatureKind;
        line.Elements[1].SubCode = 49;
        line.Elements[1].Width = 10;
        ++line.Count;
    }
}

void DonanımSil(Score& score) {
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = score.line(n);
        if (line.Count < 1) continue;
        const int count = std::min<int>(line.Count, kElementSlots - 1);
        for (int e = 2; e <= count; ++e) {
            line.Elements[e - 1] = line.Elements[e];
            line.PassageMarks[e - 1] = line.PassageMarks[e];
        }
        line.Elements[count] = line.Elements[0];
        line.PassageMarks[count] = line.PassageMarks[0];
        line.Count = static_cast<std::uint8_t>(count - 1);
    }
}

void DonanımTakas(Score& score) {
    for (int n = 1; n <= kLineCapacity; ++n) {
        LineRecord& line = score.line(n);
        if (line.Count < 1) continue;
        line.Elements[1].Kind = kKeySignatureKind;
        line.Elements[1].SubCode = 49;
        line.Elements[1].Width = score.Header.UserKey.Width;
    }
}

}  // namespace zelmor
