#pragma once
// The fixed command vocabulary: which menu command and which key sends which command text.
// The lookups are pure; KeyCommand and OnCommand run a command against the screen and the session
// (the document's SendCommand).
#include "core/VirtualKey.h"

#include <QByteArray>

#include <optional>

class ISessionCommands;
class ISessionScreen;
struct SettingValues;

class CGameCommands
{
public:
    // A command: an optional dialog or window first, then the text (unless sendsText is false).
    struct Command
    {
        enum class Action { None, Payment, WriteBoard };
        Action action = Action::None;
        QByteArray text;
        bool sendsText = true;
        bool operator==(const Command&) const = default;
    };

    // Menu command id -> its command; nullopt for commands the document does not handle.
    static std::optional<Command> MenuCommand(int commandId);

    // Movement keys go to compass directions: 7 x 7 map asked for, server fixed the map north-up,
    // and map_key off.
    static bool IsAbsoluteMovement(const SettingValues& settings, int mapStyle);
    static int NotebookKey(int virtualKey);
    static int ChoicePromptKey(int virtualKey);
    // The three tables in turn; nullopt when the key means nothing here.
    static std::optional<Command> KeyToCommand(int virtualKey, const SettingValues& settings, int mapStyle,
                                               bool choicePrompt);

    // Runs a command: payment dialog ("pay " + the amount it returns on OK) or board editor,
    // then its text.
    static void Run(const Command& command, ISessionScreen& screen, ISessionCommands& session);

    // The document's KeyCommand with the settings and the session's map style: runs the key's command
    // and steps the animation. False (nothing sent, no step) when the key means nothing.
    static bool KeyCommand(int virtualKey, const SettingValues& settings, int mapStyle, bool choicePrompt,
                           ISessionScreen& screen, ISessionCommands& session);
    // The document's menu command handlers; false when the id is not one of them.
    static bool OnCommand(int commandId, ISessionScreen& screen, ISessionCommands& session);
};
