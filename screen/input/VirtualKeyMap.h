#pragma once
// Qt key events to the Windows virtual-key numbers that the game commands use. Keys of the number
// pad count as number-pad keys whatever the Num Lock state, so the pad always moves.
#include "core/VirtualKey.h"

#include <Qt>

class QKeyEvent;

namespace VirtualKeyMap {

// 0 for keys without a virtual-key number here.
int FromQtKey(int key, Qt::KeyboardModifiers modifiers);
int FromEvent(const QKeyEvent& event);

}
