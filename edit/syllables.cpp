/*
 * Moves the four verses between the syllable entry window's boxes and the line record, and sets
 * each note's SyllableLinked flag. loadVerses strips the padding for display; storeVerses checks
 * all four boxes before writing any. closeSyllableEntry ties both to the window's buttons and, for
 * "Otomatik", runs linkSyllablesAutomatically after the verses are stored.
 */
#include "edit/syllables.h"

#include "model/fixed_text.h"

namespace zelmor {

std::string blankVerseBox(const std::string& text) {
    // An empty box, or one holding only blanks, comes back empty; any other text is returned
    // unchanged.
    return text.find_first_not_of(' ') == std::string::npos ? std::string() : text;
}

std::array<std::string, 4> loadVerses(const LineRecord& line) {
    std::array<std::string, 4> boxes;
    for (std::size_t k = 0; k < 4; ++k) boxes[k] = withoutPadding(line.Verses[k].str());
    return boxes;
}

std::optional<std::string> storeVerses(LineRecord& line, const std::array<std::string, 4>& boxes) {
    // All four boxes are checked before any is written, so a refusal leaves every verse as it was.
    for (const std::string& b : boxes)
        if (auto refusal = fieldRefusal(trimBlanks(b), kVerseBoxLength)) return refusal;
    for (std::size_t k = 0; k < 4; ++k) line.Verses[k].assign(trimBlanks(boxes[k]));
    return std::nullopt;
}

void linkSyllablesAutomatically(LineRecord& line) {
    // The count is capped so that the index stays inside the element array.
    const int count = std::min<int>(line.Count, kElementSlots - 1);
    // Every flag is cleared first, so elements after a break below keep 0.
    for (int i = 1; i <= count; ++i) line.Elements[static_cast<std::size_t>(i)].SyllableLinked = 0;
    for (int i = 1; i <= count; ++i) {
        ElementRecord& e = line.Elements[static_cast<std::size_t>(i)];
        if (e.Kind < kEditorElementKind) e.SyllableLinked = 1;
        bool insideSlur = false;
        for (const SlurLayer& s : e.Slur) insideSlur |= s.Marker == SpanInside || s.Marker == SpanLast;
        const bool laterTripletNote = e.Triplet.Marker == SpanInside || e.Triplet.Marker == SpanLast;
        // Later notes under a slur, later triplet notes, saz-marked elements and spacers continue
        // the syllable before them.
        if (insideSlur || laterTripletNote || e.SazMarker != 0 || e.Kind == kSpacerKind) e.SyllableLinked = 0;
        // A marker of 1 clears the flags of elements 1..i; a marker of 2 ends the pass.
        if (e.SlurContinuation.Marker == 1) {
            // The notes up to the end of a tie from the previous line continue its syllable.
            for (int j = 1; j <= i; ++j) line.Elements[static_cast<std::size_t>(j)].SyllableLinked = 0;
        } else if (e.SlurContinuation.Marker == 2) {
            break;
        }
    }
}

std::optional<std::string> closeSyllableEntry(LineRecord& line, SyllableButton button,
                                              const std::array<std::string, 4>& boxes, int cursor) {
    if (button == SyllableButton::Cancel) return std::nullopt;
    if (auto refusal = storeVerses(line, boxes)) return refusal;
    if (button == SyllableButton::Automatic) linkSyllablesAutomatically(line);
    // The cursor element is marked for redraw only when its index lies inside the array.
    if (cursor >= 1 && cursor < kElementSlots) line.Elements[static_cast<std::size_t>(cursor)].Redraw = 1;
    return std::nullopt;
}

}  // namespace zelmor
