#pragma once

// The values each of the piece's preferences with more than two choices may hold, as the
// piece's header and the preferences file keep them: the preferences dialog has one item
// for each value, a change of the piece takes no value outside them, and a file's value
// outside them is settled when it is read.

namespace zelmor {

struct PreferenceRange {
    int first, last;
    constexpr int count() const { return last - first + 1; }
    constexpr bool holds(int value) const { return value >= first && value <= last; }
};

// The line styles: solid, dashed, dotted; the syllables' extension lines may also be left out.
inline constexpr PreferenceRange kSyllableLineStyles{0, 3};
inline constexpr PreferenceRange kSazLineStyles{0, 2};
inline constexpr PreferenceRange kDolapLineStyles{0, 2};
// The pen width of slurs and ties, on the screen and in print alike.
inline constexpr PreferenceRange kTieWidths{1, 3};
// The syllables' place under their notes.
inline constexpr PreferenceRange kLyricPlacements{0, 2};

}  // namespace zelmor
