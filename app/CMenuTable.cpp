/*
 * Builds the menu bar as a tree of plain records and hands out one shared copy of it. Small
 * helpers each fill one kind of MenuEntry, BuildTemplate nests their results into popups, and
 * MenuBarTemplate keeps the tree from its first call on. Nothing here creates a widget, binds a
 * key or runs a command: whoever reads the tree has to walk it and act on each entry's kind. List
 * order is menu order.
 */
#include "CMenuTable.h"

#include "core/CommandIds.h"

namespace {

using namespace CommandId;

// The caption is kept whole, so "接続\tF1" stays one string with the tab inside, and a reader that
// wants the parts has to split it. The checked flag is a starting mark and is not updated here
// when an option changes.
MenuEntry Item(int id, const char* caption, bool checked = false)
{
    MenuEntry e;
    e.kind = MenuEntry::Item;
    e.id = id;
    // The literals have to be UTF-8 in the compiled program too; in another execution character
    // set the Japanese captions would come out garbled.
    e.caption = QString::fromUtf8(caption);
    e.checked = checked;
    return e;
}

// The id stays 0 and the caption empty, so the kind has to be tested before either is used.
MenuEntry Separator()
{
    MenuEntry e;
    e.kind = MenuEntry::Separator;
    return e;
}

// Greyed marks this popup alone and is not handed down: マスター魔法 has it set while the item inside
// keeps the default false.
MenuEntry Popup(const char* caption, std::vector<MenuEntry> children, bool greyed = false)
{
    MenuEntry e;
    e.kind = MenuEntry::Popup;
    e.caption = QString::fromUtf8(caption);
    e.greyed = greyed;
    e.children = std::move(children);
    return e;
}

// A placeholder whose position is its whole content: it stands between a separator and OpenProfile
// in the first menu, and moving it moves the place of the character items.
MenuEntry CharacterSlot()
{
    MenuEntry e;
    e.kind = MenuEntry::CharacterMenu;
    return e;
}

std::vector<MenuEntry> BuildTemplate()
{
    // In the 動作 menu the ampersand follows the tab, as in "\t&Q", so the mnemonic letter sits in
    // the key column; in the other menus it sits in the caption text or is absent.
    return {
        Popup("ﾌｧｲﾙ(&F)",
              {
                  Item(Connect, "接続\tF1"),
                  Item(NewStart, "新規開始(&N)\tCtrl+N"),
                  Item(Disconnect, "切断\tShift+F1"),
                  Separator(),
                  CharacterSlot(),
                  Item(OpenProfile, "Vokrc読込(&O)...\tCtrl+O"),
                  Item(SaveProfile, "上書き保存(&S)\tCtrl+S"),
                  Separator(),
                  Item(RecentFile, "最近使ったﾌｧｲﾙ"),
                  Separator(),
                  Item(Exit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"),
              }),
        Popup("編集(&E)",
              {
                  Item(Undo, "元に戻す(&U)\tCtrl+Z"),
                  Separator(),
                  Item(Cut, "切り取り(&T)\tCtrl+X"),
                  Item(Copy, "ｺﾋﾟｰ(&C)\tCtrl+C"),
                  Item(Paste, "貼り付け(&P)\tCtrl+V"),
                  Separator(),
                  Item(FindInLog, "ログを検索(&F)\tCtrl+F"),
                  Item(OpenLogFolder, "ログフォルダを開く(&L)"),
              }),
        Popup("動作(&A)",
              {
                  Item(Equip, "装備する\t&Q"),
                  Item(Unequip, "装備を外す\t&W"),
                  Item(ReadBoard, "看板を読む\t&A"),
                  Item(WriteBoard, "看板に書く\t&S"),
                  Item(EraseBoard, "看板から消す\t&D"),
                  Item(BoardDisplay, "看板表示のON/OFF\t&F"),
                  Item(ItemDisplay, "アイテム表示のON/OFF\t&G"),
                  Item(GetItem, "アイテムを拾う\t&Z"),
                  Item(PutItem, "アイテムを置く\t&X"),
                  Item(UseItem, "アイテムを使う\t&C"),
                  Item(SortItems, "アイテムの並び替え\t&V"),
                  Item(Pay, "お金を払う\t&P"),
                  Item(SpellList, "魔法一覧\t&R"),
                  Separator(),
                  Item(Telepathy, "テレパシー\tALT+T"),
              }),
        Popup("魔法(&M)",
              {
                  Popup("基本魔法(&B)",
                        {
                            Item(WizardEye, "Wizard Eye\tAlt+W"),
                            Item(WizardLight, "Wizard Light\tShift+Alt+W"),
                            Item(EagleEye, "Eagle Eye\tAlt+E"),
                            Item(List, "List\tShift+Alt+L"),
                            Item(Identify, "Identify\tAlt+I"),
                            Item(Search, "Search\tAlt+S"),
                            Separator(),
                            Item(WizardLock, "Wizard Lock\tAlt+L"),
                            Item(Unlock, "Unlock\tAlt+U"),
                            Separator(),
                            Item(Create, "Create\tAlt+C"),
                            Item(Detect, "Detect\tAlt+D"),
                            Item(Destroy, "Destroy\tShift+Alt+D"),
                            Separator(),
                            Item(Analyze, "Analyze\tAlt+A"),
                            Item(ChargeSpell, "Charge Spell\tShift+Alt+C"),
                            Item(Forget, "Forget\tAlt+F"),
                            Separator(),
                            Item(WinTalk, "Win Talk\tAlt+Q"),
                        }),
                  Popup("緊急魔法(&Q)",
                        {
                            Item(Call, "Call"),
                            Item(Return, "Return"),
                        }),
                  Popup("マスター魔法",
                        {
                            Item(Shutdown, "シャットダウン"),
                        },
                        true),
              }),
        Popup("設定(&V)",
              {
                  Item(StatusBar, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"),
                  Item(NameLine, "ネームライン", true),
                  Item(Settings, "設定"),
                  Item(WorldListDialog, "ワールドの一覧..."),
                  Item(AutoReconnect, "切断時に自動で再接続", true),
                  Item(PauseTriggers, "トリガーを止める", true),
                  Item(ToolsDialog, "ハイライトとエイリアス..."),
              }),
        Popup("ﾍﾙﾌﾟ(&H)",
              {
                  Item(HelpIndex, "ﾄﾋﾟｯｸの検索(&H)"),
                  Separator(),
                  Item(About, "VORN のﾊﾞｰｼﾞｮﾝ情報(&A)..."),
              }),
        Popup(" ",
              {
                  Popup("デバッグ",
                        {
                            Item(ReceiveEcho, "受信", true),
                            Item(SendEcho, "送信", true),
                        }),
              }),
    };
}

}

// The reference stays valid until the static is destroyed at program exit, so callers may keep
// pointers to entries. The tree is const: a check mark or availability that changes at run time
// has to be held elsewhere.
const std::vector<MenuEntry>& MenuBarTemplate()
{
    static const std::vector<MenuEntry> menus = BuildTemplate();
    return menus;
}
