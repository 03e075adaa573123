#pragma once

// The values each of the piece's preferences with more than two choices may hold, as the
// piece's header and the preferences file keep them: the preferences dialog has one item
// for each value, a change of the piece takes no value outside them, and a file's value
// outside them is settled when it is read. The page records' sliders keep their ranges here
// too.

#include <algorithm>

namespace zelmor {

struct PreferenceRange {
    int first, last;
    constexpr int count() const { return last - first + 1; }
    constexpr bool holds(int value) const { return value >= first && value <= last; }
    constexpr int nearest(int value) const { return std::clamp(value, first, last); }
};

// The line styles: solid, dashed, dotted; the syllables' extension lines may also be left out.
inline constexpr PreferenceRange kSyllableLineStyles{0, 3};
inline constexpr PreferenceRange kSazLineStyles{0, 2};
inline constexpr PreferenceRange kDolapLineStyles{0, 2};
// The pen width of slurs and ties, on the screen and in print alike.
inline constexpr PreferenceRange kTieWidths{1, 3};
// The width a new piece draws them with, and a piece whose file holds none (0, as files
// written before the width was kept do) or one beyond the range.
inline constexpr int kDefaultTieWidth = 2;
static_assert(kTieWidths.holds(kDefaultTieWidth));
// The syllables' place under their notes.
inline constexpr PreferenceRange kLyricPlacements{0, 2};

// What the page view's sliders can show of a page's record: the first line's height and the
// lines' spacing. A piece's records are kept within them: a slider's value takes the
// nearest, and a record beyond them takes the nearest when the piece is opened.
inline constexpr PreferenceRange kPageLevels{0, 500};
inline constexpr PreferenceRange kPageSpacings{50, 255};

}  // namespace zelmor
