#pragma once
// Where the status panel's tabs, keypad buttons and chat buttons lie, what each stands for and what the
// artwork calls it. The panel hit-tests and draws by these; assistive technology describes by them.
// Pages and chat modes are CStatusPanel's values.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace StatusPanelLayout {

constexpr int kKeypadButtons = 18;                     // three rows of six have a function
constexpr int kWriteBoardButton = kKeypadButtons - 1;  // writes the board; it has no key
constexpr int kChatButtonWidth = 52;
constexpr int kChatButtonHeight = 20;

// The page whose tab is at this panel position, or -1.
int TabAt(QPoint position);
QRect TabRect(int page);
QString TabCaption(int page);

// The keypad button strictly inside whose rectangle the position lies, or -1.
int KeypadButtonAt(QPoint position);
QRect KeypadButtonRect(int index);
// The virtual-key code a keypad button stands for; 0 for the write button.
int KeypadKeyCode(int index);
QString KeypadCaption(int index);
// What the button does, for assistive technology.
QString KeypadDescription(int index);

// The chat mode of the chat page button at this position, or -1.
int ChatButtonAt(QPoint position);
QRect ChatButtonRect(int mode);
// Where the button's selected image lies in the chat buttons' picture (bitmap 144).
QPoint ChatButtonSelectedImage(int mode);
QString ChatButtonCaption(int mode);
// The chat modes in the order of their buttons (row by row).
QList<int> ChatModes();

}
