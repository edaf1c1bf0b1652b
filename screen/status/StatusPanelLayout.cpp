#include "StatusPanelLayout.h"

#include "CStatusPanel.h"

#include "core/VirtualKey.h"

namespace {

using StatusPanelLayout::kKeypadButtons;

constexpr int kKeypadRects = 20;  // hit areas tested

// Virtual-key codes of the keypad buttons, row by row; the write button has none.
constexpr int kKeypadKeys[kKeypadButtons] = {
    // keypad 7 8 9, divide (equip), multiply (use), subtract (put)
    VirtualKey::Numpad(7),
    VirtualKey::Numpad(8),
    VirtualKey::Numpad(9),
    VirtualKey::Divide,
    VirtualKey::Multiply,
    VirtualKey::Subtract,
    // keypad 4 5 6, 0 (check), add (get), P (pay)
    VirtualKey::Numpad(4),
    VirtualKey::Numpad(5),
    VirtualKey::Numpad(6),
    VirtualKey::Numpad(0),
    VirtualKey::Add,
    'P',
    // keypad 1 2 3, A (read), D (erase); write has no key
    VirtualKey::Numpad(1),
    VirtualKey::Numpad(2),
    VirtualKey::Numpad(3),
    'A',
    'D',
    0,
};

// As the artwork shows them, row by row.
const char* const kKeypadCaptions[kKeypadButtons] = {
    "7", "8", "9", "Equip", "Use", "Put", "4", "5", "6", "CHK", "Get", "Pay", "1", "2", "3", "Read", "Erase", "Write"};
const char* const kKeypadDescriptions[kKeypadButtons] = {
    "左を向く", "前へ進む",   "右を向く",     "装備する",     "使う",         "置く",
    "左へ進む", "振り返る",   "右へ進む",     "周りを調べる", "拾う",         "支払う",
    "攻撃する", "後ろへ進む", "呪文を唱える", "掲示板を読む", "掲示板を消す", "掲示板に書く"};

struct ChatButton
{
    int mode;
    QPoint at;        // on the panel
    QPoint selected;  // the selected image in bitmap 144
};
constexpr ChatButton kChatButtons[] = {
    {CStatusPanel::ChatShout, {44, 108}, {104, 0}},    {CStatusPanel::ChatAction, {96, 108}, {156, 0}},
    {CStatusPanel::ChatStyled, {44, 128}, {104, 20}},  {CStatusPanel::ChatNormal, {96, 128}, {156, 20}},
    {CStatusPanel::ChatPrivate, {44, 148}, {104, 40}},
};

const ChatButton* FindChatButton(int mode)
{
    for (const ChatButton& button : kChatButtons) {
        if (button.mode == mode)
            return &button;
    }
    return nullptr;
}

}

namespace StatusPanelLayout {

int TabAt(QPoint p)
{
    if (p.y() <= 70 || p.y() >= 88)
        return -1;
    if (p.x() > 38 && p.x() < 125)
        return CStatusPanel::MovePage;
    if (p.x() > 125 && p.x() < 208)
        return CStatusPanel::StatePage;
    if (p.x() > 208 && p.x() < 292)
        return CStatusPanel::ChatPage;
    return -1;
}

QRect TabRect(int page)
{
    static constexpr int kLeft[] = {38, 125, 208, 292};
    if (page < CStatusPanel::MovePage || page > CStatusPanel::ChatPage)
        return {};
    return QRect(QPoint(kLeft[page], 70), QPoint(kLeft[page + 1], 88));
}

QString TabCaption(int page)
{
    switch (page) {
    case CStatusPanel::MovePage: return QStringLiteral("Move");
    case CStatusPanel::StatePage: return QStringLiteral("State");
    case CStatusPanel::ChatPage: return QStringLiteral("Chat");
    default: return {};
    }
}

int KeypadButtonAt(QPoint p)
{
    for (int i = 0; i < kKeypadRects; ++i) {
        const QRect r = KeypadButtonRect(i);
        if (r.left() < p.x() && p.x() < r.right() && r.top() < p.y() && p.y() < r.bottom())
            return i;
    }
    return -1;
}

QRect KeypadButtonRect(int index)
{
    const int left = 37 + 40 * (index % 6);
    const int top = 95 + 28 * (index / 6);
    return QRect(QPoint(left, top), QPoint(left + 40, top + 28));  // right and bottom inclusive
}

int KeypadKeyCode(int index) { return index >= 0 && index < kKeypadButtons ? kKeypadKeys[index] : 0; }

QString KeypadCaption(int index)
{
    return index >= 0 && index < kKeypadButtons ? QString::fromLatin1(kKeypadCaptions[index]) : QString();
}

QString KeypadDescription(int index)
{
    return index >= 0 && index < kKeypadButtons ? QString::fromUtf8(kKeypadDescriptions[index]) : QString();
}

int ChatButtonAt(QPoint p)
{
    for (const ChatButton& button : kChatButtons) {
        const QPoint at = button.at;
        if (at.x() < p.x() && p.x() < at.x() + kChatButtonWidth && at.y() < p.y() && p.y() < at.y() + kChatButtonHeight)
            return button.mode;
    }
    return -1;
}

QRect ChatButtonRect(int mode)
{
    const ChatButton* button = FindChatButton(mode);
    return button ? QRect(button->at, QSize(kChatButtonWidth, kChatButtonHeight)) : QRect();
}

QPoint ChatButtonSelectedImage(int mode)
{
    const ChatButton* button = FindChatButton(mode);
    return button ? button->selected : QPoint();
}

QString ChatButtonCaption(int mode)
{
    switch (mode) {
    case CStatusPanel::ChatShout: return QStringLiteral("Shout");
    case CStatusPanel::ChatAction: return QStringLiteral("Action");
    case CStatusPanel::ChatStyled: return QStringLiteral("Style");
    case CStatusPanel::ChatNormal: return QStringLiteral("Normal");
    case CStatusPanel::ChatPrivate: return QStringLiteral("Priv");
    default: return {};
    }
}

QList<int> ChatModes()
{
    QList<int> modes;
    for (const ChatButton& button : kChatButtons)
        modes.append(button.mode);
    return modes;
}

}
