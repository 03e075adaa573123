#pragma once

// The pointers of the mouse editor, drawn by the program itself: a note name for
// each band of the staff ("do" .. "si") and the round target of the normal mode.

#include <QImage>
#include <QPoint>
#include <string>

namespace zelmor {

struct PointerImage {
    QImage image;  // 32 × 32, transparent around the drawing
    QPoint hotSpot;
};

// `name` is one of do, re, mi, fa, sol, la, si; anything else gives a null image.
PointerImage noteNamePointer(const std::string& name);
PointerImage roundTargetPointer();

}  // namespace zelmor
