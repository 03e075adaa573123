/*
 * Checks that toVirtualKey turns a Qt key and its modifiers into a code and shift bits. Top-row
 * and keypad digits give different codes, as do both periods, and keypad operators map to their
 * own codes.
 */
#include "edit/key_codes.h"

#include <gtest/gtest.h>

namespace zelmor {
namespace {

TEST(KeyCodes, TopRowKeypadAndShiftBits) {
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        int code, shift;
    } cases[] = {
        {Qt::Key_5, Qt::NoModifier, 53, 0},
        {Qt::Key_5, Qt::KeypadModifier, 101, 0},
        {Qt::Key_1, Qt::KeypadModifier | Qt::ShiftModifier, 97, 1},
        {Qt::Key_Period, Qt::KeypadModifier, 110, 0},
        {Qt::Key_Period, Qt::NoModifier, 190, 0},
        {Qt::Key_Plus, Qt::KeypadModifier, 107, 0},
        {Qt::Key_Minus, Qt::KeypadModifier, 109, 0},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106, 0},
        {Qt::Key_Slash, Qt::KeypadModifier, 111, 0},
        {Qt::Key_B, Qt::ControlModifier, 66, 2},
        {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 38, 7},
        {Qt::Key_End, Qt::KeypadModifier, 35, 0},  // keypad 1 with Num Lock off
        {Qt::Key_F4, Qt::NoModifier, 115, 0},
        {Qt::Key_Delete, Qt::NoModifier, 46, 0},
        {Qt::Key_Space, Qt::NoModifier, 32, 0},
    };
    for (const auto& c : cases) {
        const VirtualKey v = toVirtualKey(c.key, c.mods);
        EXPECT_EQ(v.code, c.code) << c.key;
        EXPECT_EQ(v.shift, c.shift) << c.key;
    }
}

}  // namespace
}  // namespace zelmor
