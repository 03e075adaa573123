#pragma once

#include <cstdint>
#include <string>

#include "model/records.h"

namespace zelmor::test {

// Appends an element to `line` as the layout expects to find one: its kind, value, width,
// the staff's note size and the stem side ("d" up, "p" down).
inline ElementRecord& appendElement(LineRecord& line, int kind, int noteValue, char stem, int width) {
    ElementRecord& e = line.Elements[++line.Count];
    e.Kind = static_cast<std::uint8_t>(kind);
    e.NoteValue = static_cast<std::uint8_t>(noteValue);
    e.Width = static_cast<std::uint8_t>(width);
    e.NoteSize = 30;
    e.Stem.assignRaw(std::string(1, stem));
    return e;
}

}  // namespace zelmor::test
