#pragma once

// The editor's keys are numbered as the platform's virtual-key codes, and the shift
// state is the bit set 1 Shift, 2 Ctrl, 4 Alt compared as a whole number. This maps a
// toolkit key event to that numbering.

#include <Qt>

namespace zelmor {

namespace vk {
constexpr int Space = 32, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Delete = 46;
constexpr int Digit1 = 49, Digit9 = 57;
constexpr int A = 65, B = 66, C = 67, D = 68, E = 69, G = 71, H = 72, K = 75, L = 76, M = 77, N = 78;
constexpr int O = 79, P = 80, S = 83, T = 84, U = 85, Y = 89;
constexpr int Numpad0 = 96, Numpad1 = 97, Numpad7 = 103, Numpad9 = 105;
constexpr int Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111;
constexpr int F1 = 112, F2 = 113, F12 = 123;
constexpr int Period = 190;
}  // namespace vk

struct VirtualKey {
    int code = 0;   // 0: a key the editor does not know
    int shift = 0;  // 1 Shift, 2 Ctrl, 4 Alt
};

// The shift state as the key and mouse handlers take it: 1 Shift, 2 Ctrl, 4 Alt.
int shiftBits(Qt::KeyboardModifiers m);

// `keypad` is true for keys of the numeric keypad. With Num Lock on the keypad digits
// and the decimal point arrive as digits; with it off as cursor keys, which is how the
// platform reports them too.
VirtualKey toVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The same, knowing also which key was pressed. The digit keys of the top row are
// keys, not characters: with Shift they type "!", "'" or "%" depending on the layout
// and still count as the digit. X and Wayland number the physical keys as the kernel
// does plus 8, so the row's 1..9 are 10..18 on every layout; 0 means unknown.
VirtualKey toVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers, unsigned nativeScanCode);

}  // namespace zelmor
