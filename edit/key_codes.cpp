/*
 * Maps toolkit key events to the platform's virtual-key numbers and to the 1/2/4 shift bits that
 * the editor's key table compares. The overload that takes a scan code first picks out the top-row
 * digits by physical key, then falls back to the mapping by key. That mapping handles keypad keys
 * first, then digits, letters, function keys and a few named keys, and returns code 0 for any key
 * it does not know.
 */
#include "edit/key_codes.h"

namespace zelmor {

int shiftBits(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

VirtualKey toVirtualKey(int qtKey, Qt::KeyboardModifiers m, unsigned nativeScanCode) {
    constexpr unsigned kTopRow1 = 10, kTopRow9 = 18;
    // Keypad keys are excluded so that keypad digits still become Numpad codes. Example: scan code
    // 13 gives Digit1 + 3, the 4 key, whatever character Shift typed.
    if (!(m & Qt::KeypadModifier) && nativeScanCode >= kTopRow1 && nativeScanCode <= kTopRow9) {
        VirtualKey v;
        v.shift = shiftBits(m);
        v.code = vk::Digit1 + static_cast<int>(nativeScanCode - kTopRow1);
        return v;
    }
    return toVirtualKey(qtKey, m);
}

VirtualKey toVirtualKey(int qtKey, Qt::KeyboardModifiers m) {
    VirtualKey v;
    v.shift = shiftBits(m);
    const bool keypad = m & Qt::KeypadModifier;
    if (keypad) {
        // Keypad digits become Numpad0 to Numpad9; keypad keys not listed below fall through to
        // the general cases.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
            v.code = vk::Numpad0 + (qtKey - Qt::Key_0);
            return v;
        }
        switch (qtKey) {
            case Qt::Key_Period:
            case Qt::Key_Comma:
                v.code = vk::Decimal;
                return v;
            case Qt::Key_Asterisk:
                v.code = vk::Multiply;
                return v;
            case Qt::Key_Plus:
                v.code = vk::Add;
                return v;
            case Qt::Key_Minus:
                v.code = vk::Subtract;
                return v;
            case Qt::Key_Slash:
                v.code = vk::Divide;
                return v;
            default:
                break;  // the keypad's cursor keys are the cursor keys
        }
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Top-row digits and letters use their ASCII codes, which the virtual-key numbering
        // shares; for example Key_A gives 65.
        v.code = '0' + (qtKey - Qt::Key_0);
        return v;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        v.code = 'A' + (qtKey - Qt::Key_A);
        return v;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        v.code = vk::F1 + (qtKey - Qt::Key_F1);
        return v;
    }
    switch (qtKey) {
        case Qt::Key_Space:
            v.code = vk::Space;
            break;
        case Qt::Key_End:
            v.code = vk::End;
            break;
        case Qt::Key_Home:
            v.code = vk::Home;
            break;
        case Qt::Key_Left:
            v.code = vk::Left;
            break;
        case Qt::Key_Up:
            v.code = vk::Up;
            break;
        case Qt::Key_Right:
            v.code = vk::Right;
            break;
        case Qt::Key_Down:
            v.code = vk::Down;
            break;
        case Qt::Key_Delete:
            v.code = vk::Delete;
            break;
        case Qt::Key_Period:
        case Qt::Key_Greater:  // "." with Shift on many layouts
            v.code = vk::Period;
            break;
        default:
            break;
    }
    // Any key not listed leaves code 0.
    return v;
}

}  // namespace zelmor
