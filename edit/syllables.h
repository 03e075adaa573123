#pragma once

// The four verses of the edited line and the syllable flags of its notes.

#include <array>
#include <optional>
#include <string>

#include "model/records.h"

namespace zelmor {

// A verse box holding only blanks is emptied as soon as it changes.
std::string blankVerseBox(const std::string& text);
// The characters a verse keeps: as many as its field of the piece file.
constexpr int kVerseBoxLength = static_cast<int>(decltype(LineRecord::Verses)::value_type::size());
// The four boxes as the window opens them: the verses without the blanks that pad them,
// so that what is typed at a box's end follows the verse.
std::array<std::string, 4> loadVerses(const LineRecord& line);
// "Manuel": the verses trimmed and padded to 100. All or none: the refusal text, naming
// what does not fit, when a box holds a character the piece file cannot store or a verse
// longer than it keeps.
std::optional<std::string> storeVerses(LineRecord& line, const std::array<std::string, 4>& boxes);
// "Otomatik" after the verses: every note that starts a syllable gets the flag, the
// others lose it.
void linkSyllablesAutomatically(LineRecord& line);

// The buttons of the syllable entry window.
enum class SyllableButton { Cancel, Manual, Automatic };
// A button pressed with the four boxes as they stand: "Manuel" stores the verses,
// "Otomatik" stores them and links the notes to their syllables, and either shows the
// cursor at element `cursor` again; "VAZGEÇ" changes nothing. The refusal text, with the
// line untouched and the window left open, when a box holds a character the piece file
// cannot store.
std::optional<std::string> closeSyllableEntry(LineRecord& line, SyllableButton button,
                                              const std::array<std::string, 4>& boxes, int cursor);

}  // namespace zelmor
