#pragma once
// The command line's lines, kept per character in its profile folder (CTypedLines): read when the
// character is chosen, written when the program ends, handed over when a new character's folder
// comes up mid-session, and bounded to the number kept.
#include <QObject>
#include <QString>
#include <QStringList>

class CMarkupEdit;

class CCommandLineLines : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kSaveWarning = "入力履歴を保存できません: %1";

    explicit CCommandLineLines(CMarkupEdit& commandLine);

    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    // The lines of the character whose profile folder this is.
    void Load(const QString& folder);
    // Into the folder; also into the folder they were loaded for when that was another one.
    bool Save(const QString& folder);
    // Enter: the caret's line as markup, for the character of this folder; characters without a
    // Shift-JIS code are appended to unmappable.
    QByteArray TakeCaretLine(const QString& folder, QString* unmappable);
    // After the line was sent: on to a fresh last line, or to the start of the next one.
    void MoveToNextLine();
    // The log line naming the typed characters that went out as "?".
    static QByteArray UnmappableNotice(const QString& characters);

signals:
    void warning(const QString& text);

private:
    // When the character's folder is another than the lines', the lines typed so far are the
    // previous character's, and the new one's from now on.
    void FollowFolder(const QString& folder);
    // The oldest lines beyond the number kept go.
    void Bound();

    CMarkupEdit& m_commandLine;
    QString m_folder;  // the folder the command line's lines belong to
};
