#pragma once
// The menu bar as stored: captions with their mnemonics and the accelerator text after the tab, the
// command ids, and the template's own check and grey marks.
#include <QString>

#include <vector>

struct MenuEntry
{
    enum Kind { Item, Separator, Popup, CharacterMenu };
    Kind kind = Item;
    int id = 0;  // command id of an item
    QString caption;
    bool checked = false;  // check mark in the template
    bool greyed = false;   // greyed in the template (only a popup keeps it)
    std::vector<MenuEntry> children;
};

// The top-level popups of the menu bar, in order. The character menu marks where the character items
// are inserted at run time.
const std::vector<MenuEntry>& MenuBarTemplate();
