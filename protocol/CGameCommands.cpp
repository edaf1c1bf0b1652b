#include "CGameCommands.h"

#include "ISessionCommands.h"
#include "ISessionScreen.h"
#include "core/SettingValues.h"
#include "core/CommandIds.h"

namespace {

using Command = CGameCommands::Command;
using Action = Command::Action;

// A command that needs no dialog. The text may hold several lines separated by LF, such as a spell
// prompt and the spell's name, and goes out in a single send.
Command Text(const char* text) { return Command{Action::None, text, true}; }

using VirtualKey::Numpad;

}

std::optional<Command> CGameCommands::MenuCommand(int commandId)
{
    using namespace CommandId;
    switch (commandId) {
    case WizardEye: return Text("cast\nwizard eye");
    case WizardLight: return Text("cast\nwizard light");
    case EagleEye: return Text("cast\nEagle eye");
    case List: return Text("cast\nList");
    case Identify: return Text("cast\nIdentify");
    case Search: return Text("cast\nSearch");
    case WizardLock: return Text("cast\nwizard lock");
    case Unlock: return Text("cast\nUnlock");
    case Create: return Text("cast\nCreate");
    case Detect: return Text("cast\nDetect");
    case Destroy: return Text("cast\nDestroy");
    case Analyze: return Text("cast\nAnalyze");
    case ChargeSpell: return Text("cast\nCharge spell");
    case Forget: return Text("cast\nForget");
    case WinTalk: return Text("cast\nwin talk");
    case Call: return Text("cast\nCall");
    case Return: return Text("cast\nReturn");
    case Shutdown: return Text("cast\nEvil wind from Velmora");
    case Equip: return Text("equip");
    case Unequip: return Text("unequip");
    case ReadBoard: return Text("read");
    case EraseBoard: return Text("erase");
    case BoardDisplay: return Text("board");
    case ItemDisplay: return Text("floor item");
    case GetItem: return Text("get");
    case PutItem: return Text("put");
    case UseItem: return Text("use");
    case SortItems: return Text("sort");
    // With sendsText false, the pay line from Run is all that is sent, and a cancelled dialog
    // sends nothing. The P key differs: it sends its empty text in both cases.
    case Pay: return Command{Action::Payment, {}, false};
    case SpellList: return Text("spells");
    default: return std::nullopt;
    }
}

bool CGameCommands::IsAbsoluteMovement(const SettingValues& settings, int mapStyle)
{
    return settings.map_m57 && mapStyle == 1 && !settings.map_key;
}

int CGameCommands::NotebookKey(int key)
{
    // Lays a numeric keypad over the letters around U, I, O, J, K, L and M. The digits 7, 8 and 9
    // become keypad keys too, so with this layout 8 moves forward where it would otherwise send
    // the text "8".
    switch (key) {
    case '7':
    case '8':
    case '9': return Numpad(key - '0');
    case 'U': return Numpad(4);
    case 'I': return Numpad(5);
    case 'O': return Numpad(6);
    case 'J': return Numpad(1);
    case 'K': return Numpad(2);
    case 'L': return Numpad(3);
    case 'M': return Numpad(0);
    case VirtualKey::Period: return VirtualKey::Decimal;
    default: return key;
    }
}

int CGameCommands::ChoicePromptKey(int key)
{
    // Space and B act as hit and cast outside a prompt, the same commands as keypad 1 and 3, so
    // here they give the digits 1 and 3.
    if (key == VirtualKey::Space)
        return '1';
    if (key == 'B')
        return '3';
    // Keypad 0 is left out and keeps its normal command during a prompt.
    if (key >= Numpad(1) && key <= Numpad(9))
        return '0' + (key - VirtualKey::Numpad0);
    return key;
}

std::optional<Command> CGameCommands::KeyToCommand(int key, const SettingValues& settings, int mapStyle,
                                                   bool choicePrompt)
{
    if (settings.note_key)
        key = NotebookKey(key);
    if (choicePrompt)
        key = ChoicePromptKey(key);
    const bool absolute = IsAbsoluteMovement(settings, mapStyle);

    if (key >= '1' && key <= '9')
        return Command{Action::None, QByteArray(1, char(key)), true};
    switch (key) {
    case VirtualKey::Space:
    case Numpad(1): return Text("hit");
    case Numpad(2): return Text(absolute ? "go S" : "go b");
    case 'B':
    case Numpad(3): return Text("cast");
    case Numpad(4): return Text(absolute ? "go W" : "go l");
    case Numpad(5): return Text("turn b");
    case Numpad(6): return Text(absolute ? "go E" : "go r");
    case Numpad(7): return Text("turn l");
    case Numpad(8): return Text(absolute ? "go N" : "go f");
    case Numpad(9): return Text("turn r");
    case Numpad(0): return Text("check\nlook");
    case 'A': return Text("read");
    case 'C':
    case VirtualKey::Multiply: return Text("use");
    case 'D': return Text("erase");
    case 'F': return Text("board");
    case 'G': return Text("floor item");
    case 'Q':
    case VirtualKey::Divide: return Text("equip");
    case 'R': return Text("spells");
    case 'V': return Text("sort");
    case 'W': return Text("unequip");
    case 'X':
    case VirtualKey::Subtract: return Text("put");
    case 'Z':
    case VirtualKey::Add: return Text("get");
    case VirtualKey::Decimal: return Text(".");
    // The empty text that follows reaches the server as an empty line.
    case 'P': return Command{Action::Payment, {}, true};
    case 'S': return Command{Action::WriteBoard, {}, true};
    default: return std::nullopt;
    }
}

void CGameCommands::Run(const Command& command, ISessionScreen& screen, ISessionCommands& session)
{
    switch (command.action) {
    case Action::Payment:
        if (const auto amount = screen.RunPaymentDialog())
            session.SendCommand("pay " + *amount);
        break;
    case Action::WriteBoard: screen.WriteBoard(); break;
    case Action::None: break;
    }
    if (command.sendsText)
        session.SendCommand(command.text);
}

bool CGameCommands::KeyCommand(int virtualKey, const SettingValues& settings, int mapStyle, bool choicePrompt,
                               ISessionScreen& screen, ISessionCommands& session)
{
    const auto command = KeyToCommand(virtualKey, settings, mapStyle, choicePrompt);
    if (!command)
        return false;
    Run(*command, screen, session);
    screen.StepAnimation();
    return true;
}

bool CGameCommands::OnCommand(int commandId, ISessionScreen& screen, ISessionCommands& session)
{
    const auto command = MenuCommand(commandId);
    if (!command)
        return false;
    Run(*command, screen, session);
    return true;
}
