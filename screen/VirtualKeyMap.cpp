/*
 * Translates Qt keys to virtual-key numbers by ranges and switches, without state. FromEvent
 * unpacks an event for FromQtKey, which tries the pad's table first when the keypad modifier is
 * set and goes on to the general table if that yields 0. The order matters because keys such as
 * Home and the digits appear in both with different numbers.
 */
#include "VirtualKeyMap.h"

#include <QKeyEvent>

namespace VirtualKeyMap {

namespace {

constexpr int Numpad0 = 0x60;
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;

// Digits and navigation keys of the same pad key end at one number: Key_7 and Key_Home both give
// 0x67. A result of 0 only means that the pad has no number of its own for the key.
int FromKeypad(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return Numpad0 + (key - Qt::Key_0);
    switch (key) {
    // Num Lock off: the pad sends its navigation meanings.
    case Qt::Key_Insert: return Numpad0;
    case Qt::Key_End: return Numpad0 + 1;
    case Qt::Key_Down: return Numpad0 + 2;
    case Qt::Key_PageDown: return Numpad0 + 3;
    case Qt::Key_Left: return Numpad0 + 4;
    case Qt::Key_Clear: return Numpad0 + 5;
    case Qt::Key_Right: return Numpad0 + 6;
    case Qt::Key_Home: return Numpad0 + 7;
    case Qt::Key_Up: return Numpad0 + 8;
    case Qt::Key_PageUp: return Numpad0 + 9;
    case Qt::Key_Delete:
    case Qt::Key_Period:
    case Qt::Key_Comma: return Decimal;
    case Qt::Key_Asterisk: return Multiply;
    case Qt::Key_Plus: return Add;
    case Qt::Key_Minus: return Subtract;
    case Qt::Key_Slash: return Divide;
    case Qt::Key_Enter:
    case Qt::Key_Return: return Return;
    default: return 0;
    }
}

}

int FromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (const int code = FromKeypad(key))
            return code;
    }
    // Letters and digits have their ASCII codes (capitals for letters) as virtual-key numbers, and
    // Qt numbers them in sequence, so an offset is enough. The function keys work the same way:
    // Key_F5 becomes 0x74.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab, so both must give the same number.
    case Qt::Key_Backtab: return Tab;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Return;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return Escape;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return Down;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    default: return 0;
    }
}

int FromEvent(const QKeyEvent& event)
{
    return FromQtKey(event.key(), event.modifiers());
}

}
