/*
 * Translates a Qt key and its modifiers into a virtual-key number by ranges and tables. The keypad
 * modifier decides the order: a pad key is looked up in the pad's own table first, and goes on to
 * the general mapping only if that table has no entry.
 */
#include "VirtualKeyMap.h"

#include <QKeyEvent>

namespace VirtualKeyMap {

namespace {

using namespace VirtualKey;

int FromKeypad(int key)
{
    // Num Lock on: the pad sends digits, and their offset from Key_0 carries over, so Key_7 gives
    // Numpad0 + 7.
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
    // The pad's point key sends Delete without Num Lock, and a period or a comma with it,
    // depending on the keyboard layout.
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
        // Zero means the pad table does not know the key; it is then treated like any other key
        // instead of being lost.
        if (const int code = FromKeypad(key))
            return code;
    }
    // Letters, digits and function keys run in unbroken sequences on both sides, so an offset is
    // enough: Key_C gives LetterA + 2.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return LetterA + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return Digit0 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return Back;
    // Qt reports Shift+Tab as Key_Backtab, though it is the same key.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Tab;
    // Reached only without the keypad modifier; with it, Key_Clear has already become the pad's 5.
    case Qt::Key_Clear: return Clear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Return;
    case Qt::Key_Shift: return Shift;
    case Qt::Key_Control: return Control;
    case Qt::Key_Alt: return Menu;
    case Qt::Key_Pause: return Pause;
    case Qt::Key_CapsLock: return Capital;
    case Qt::Key_Escape: return Escape;
    case Qt::Key_Space: return Space;
    case Qt::Key_PageUp: return Prior;
    case Qt::Key_PageDown: return Next;
    case Qt::Key_End: return End;
    case Qt::Key_Home: return Home;
    case Qt::Key_Left: return Left;
    case Qt::Key_Up: return Up;
    case Qt::Key_Right: return Right;
    case Qt::Key_Down: return Down;
    case Qt::Key_Print: return Snapshot;
    case Qt::Key_Insert: return Insert;
    case Qt::Key_Delete: return Delete;
    case Qt::Key_NumLock: return NumLock;
    case Qt::Key_ScrollLock: return Scroll;
    // These are the main keyboard's marks; the pad's own were answered above as Decimal and
    // Subtract.
    case Qt::Key_Comma: return Comma;
    case Qt::Key_Minus: return Minus;
    case Qt::Key_Period: return Period;
    default: return 0;
    }
}

int FromEvent(const QKeyEvent& event) { return FromQtKey(event.key(), event.modifiers()); }

}
