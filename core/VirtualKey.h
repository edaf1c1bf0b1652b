#pragma once
// Windows virtual-key numbers, the key codes the game commands, the key filter and the lists use.
// Letters and main-keyboard digits are their ASCII capitals.
namespace VirtualKey {

constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Clear = 0x0C;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Menu = 0x12;  // Alt
constexpr int Pause = 0x13;
constexpr int Capital = 0x14;  // Caps Lock
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21;  // Page Up
constexpr int Next = 0x22;   // Page Down
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Snapshot = 0x2C;  // Print
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Digit0 = 0x30;   // '0' .. '9' = 0x30 .. 0x39
constexpr int LetterA = 0x41;  // 'A' .. 'Z' = 0x41 .. 0x5A
constexpr int Numpad0 = 0x60;  // number pad 0 .. 9 = 0x60 .. 0x69
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;
constexpr int F1 = 0x70;  // F1 .. F24 = 0x70 .. 0x87
constexpr int NumLock = 0x90;
constexpr int Scroll = 0x91;
constexpr int Comma = 0xBC;   // VK_OEM_COMMA
constexpr int Minus = 0xBD;   // VK_OEM_MINUS
constexpr int Period = 0xBE;  // VK_OEM_PERIOD

constexpr int Numpad(int digit) { return Numpad0 + digit; }

}
