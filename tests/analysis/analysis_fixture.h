#pragma once

// A piece built element by element, without the store path: kinds, pitch indexes and
// ticks are set as a stored line would hold them.

#include <QColor>
#include <QRgb>

#include "draw/canvas.h"
#include "model/score.h"

namespace zelmor::test {

inline Score emptyPiece() {
    Score s;
    s.LineTable.resize(kLineCapacity + 1);
    return s;
}

// Appends one element to line `l`.
inline ElementRecord& addElement(Score& s, int l, int kind, int pitch = 0, int ticks = 0, int subCode = 0) {
    LineRecord& line = s.line(l);
    ElementRecord& e = line.Elements[++line.Count];
    e.Kind = static_cast<std::uint8_t>(kind);
    e.PitchIndex = static_cast<std::uint8_t>(pitch);
    e.DurationTicks = static_cast<std::uint8_t>(ticks);
    e.SubCode = static_cast<std::uint8_t>(subCode);
    return e;
}

inline QRgb rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xffffffu; }
inline QRgb at(const Canvas& c, int x, int y) { return c.pixel(x, y) & 0xffffffu; }

}  // namespace zelmor::test
