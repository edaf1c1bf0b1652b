/*
 * Names the number behind each command, so that menus and handlers can share it. The groups follow
 * the menus, not the numbers, so a new value has to be compared with the whole list. Two commands
 * with one number could not be told apart, and as case labels of one switch they would not
 * compile.
 */
#pragma once
// Command identifiers of the menus, accelerators and buttons. The program's own commands use 32771 to
// 32825, the standard commands keep their standard numbers, character menu items start at 200.
namespace CommandId {

// File
constexpr int Connect = 32771;
constexpr int NewStart = 57600;
constexpr int Disconnect = 32818;
// The base of a run, not a single command: counted from 0, item n has the number 200 + n, so the
// third is 202.
constexpr int CharacterFirst = 200;
constexpr int OpenProfile = 57601;
constexpr int SaveProfile = 57603;
constexpr int RecentFile = 57616;
constexpr int Exit = 57665;
// Edit
constexpr int Undo = 57643;
constexpr int Cut = 57635;
constexpr int Copy = 57634;
constexpr int Paste = 57637;
// This and the next number lie above 32825, as do 32840 and 32850 to 32852 further down; a new
// command must avoid these too.
constexpr int FindInLog = 32830;
constexpr int OpenLogFolder = 32831;
// Actions
constexpr int Equip = 32802;
constexpr int Unequip = 32803;
constexpr int ReadBoard = 32804;
constexpr int WriteBoard = 32801;
constexpr int EraseBoard = 32805;
constexpr int BoardDisplay = 32806;
constexpr int ItemDisplay = 32814;
constexpr int GetItem = 32807;
constexpr int PutItem = 32808;
constexpr int UseItem = 32809;
constexpr int SortItems = 32810;
constexpr int Pay = 32811;
constexpr int SpellList = 32812;
constexpr int Telepathy = 32813;
// Spells
constexpr int WizardEye = 32772;
constexpr int WizardLight = 32788;
constexpr int EagleEye = 32789;
constexpr int List = 32790;
constexpr int Identify = 32791;
constexpr int Search = 32792;
constexpr int WizardLock = 32793;
constexpr int Unlock = 32794;
constexpr int Create = 32795;
constexpr int Detect = 32796;
constexpr int Destroy = 32797;
constexpr int Analyze = 32798;
constexpr int ChargeSpell = 32799;
constexpr int Forget = 32800;
constexpr int WinTalk = 32815;
constexpr int Call = 32824;
constexpr int Return = 32825;
constexpr int Shutdown = 32817;
// Settings
constexpr int StatusBar = 59393;
constexpr int NameLine = 32819;
constexpr int Settings = 32823;
constexpr int ToolsDialog = 32840;  // highlights, aliases and alerts
constexpr int WorldListDialog = 32850;
constexpr int PauseTriggers = 32851;
constexpr int AutoReconnect = 32852;
// Help
constexpr int HelpIndex = 57667;
constexpr int About = 57664;
constexpr int ContextHelp = 57670;
// Debug
constexpr int ReceiveEcho = 32820;
constexpr int SendEcho = 32821;

}
