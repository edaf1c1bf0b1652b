#pragma once
// The accelerators of the main window: virtual-key combinations mapped to command ids. They are
// matched before the focused control or the menu bar sees the key, as accelerators are.
#include <QKeyCombination>

namespace CommandId {
constexpr int NextPane = 57680;
constexpr int PreviousPane = 57681;
}

class CAcceleratorTable
{
public:
    // The command id of the key combination, or 0. The keypad modifier is ignored, so Insert and
    // Delete on the number pad act as their own keys.
    static int CommandFor(QKeyCombination keys);
};
