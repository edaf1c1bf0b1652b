#pragma once
// Qt key events to the Windows virtual-key numbers that the game commands use. Keys of the number
// pad count as number-pad keys whatever the Num Lock state, so the pad always moves.
#include <Qt>

class QKeyEvent;

namespace VirtualKeyMap {

constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
constexpr int Escape = 0x1B;
constexpr int Down = 0x28;

// 0 for keys without a virtual-key number here.
int FromQtKey(int key, Qt::KeyboardModifiers modifiers);
int FromEvent(const QKeyEvent& event);

}
