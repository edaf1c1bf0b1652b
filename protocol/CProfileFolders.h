#pragma once
// The character profile folders in the program folder ("NN_name.Chara", each with its ".vokrc" and the
// daily logs): saving, opening and selecting a character's profile.
// The session's values are passed in: the program folder, and the session's (log folder, character
// menu count) in its SessionState.
#include <QByteArray>
#include <QString>

class CCharacterProfile;
struct SessionState;

class CProfileFolders
{
public:
    struct SaveResult
    {
        bool written = false;
        bool folderCreated = false;  // a new profile folder became the log folder: open the log file
        QByteArray entry;            // the folder the profile was filed under ("03_Alice"), to remember
        QString error;               // for the player when not written
    };
    struct OpenResult
    {
        bool read = false;
        QString error;  // for the player when not read
    };

    // SaveProfile. With a profile path: rewrites that file. Without one: files the profile under
    // program folder / "%02d" of the character menu count + "_" + name + ".Chara" (created when
    // missing; a higher number when that folder holds another identity's profile), names it in entry,
    // and sets the profile path. An empty name, or one that cannot be one file-name component, writes
    // nothing (only the latter is an error).
    static SaveResult SaveProfile(const CCharacterProfile& profile, QString& profilePath,
                                  const QByteArray& characterName, const QString& programFolder, SessionState& session);

    // OnOpenDocument: reads the file into profile; on success sets the log folder from the path and
    // empties the profile path, so the next SaveProfile files it under a folder of its own (import).
    static OpenResult OpenProfile(const QString& path, CCharacterProfile& profile, QString& profilePath,
                                  SessionState& session);

    // SelectCharacter for a character menu entry ("03_Alice"): OpenProfile of its .vokrc, profile path.
    // The open result is for the failure message only; the other changes happen either way. The
    // caption the entry gives is WaitingCaption.
    static OpenResult SelectCharacter(const QByteArray& entryName, CCharacterProfile& profile, QString& profilePath,
                                      const QString& programFolder, SessionState& session);

    // The log folder for an opened profile path, with a trailing separator: the file's folder when it is
    // a ".vokrc" in a "*.Chara" folder, else the file's folder + its name up to the first "." + ".Chara".
    static QString LogFolderFor(const QString& profilePath);
    // program folder / entry + ".Chara" / ".vokrc"; empty when the entry is no file-name component.
    static QString ProfilePathFor(const QString& programFolder, const QByteArray& entryName);
    // "VORN (接続待ち) : " + the entry without its first three bytes.
    static QByteArray WaitingCaption(const QByteArray& entryName);
    // "VORN (接続待ち) : " + the character's name.
    static QByteArray WaitingCaptionFor(const QByteArray& characterName);
};
