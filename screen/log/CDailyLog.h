#pragma once
// The game log's daily log file (CDailyLogFile) while a character plays: opened in its profile
// folder, written with each line the log shows, handed to the system after each batch, and closed;
// every failure is said once as a warning. Its one owner: the session only says when a logged session
// starts and ends, and log_save, read here alone, decides whether anything is opened, written or
// closed. Turned off while a file is open, it stops the writing and leaves the file open.
#include "CDailyLogFile.h"

#include <QObject>

class CMarkupEdit;
class CSettings;
class IShellWindows;

class CDailyLog : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kOpenWarning = "*WARNING* ログファイルを開けません！";
    static constexpr auto kNoFolder = "ログフォルダがありません: %1";
    static constexpr auto kWriteWarning = "*WARNING* ログファイルに書き込めません！";

    // The settings must outlive the log.
    explicit CDailyLog(const CSettings& settings, QObject* parent = nullptr);

    // The day's file in the folder; nothing for an empty folder or while log_save is off.
    void Open(const QString& folder, const QDate& day = QDate::currentDate());
    // Nothing while log_save is off.
    void Close();
    // One markup-free line the log shows or hides; nothing while log_save is off or no file is open.
    void WriteLine(QByteArrayView line);
    void Flush();
    // The log folder item: the folder's path in the log, then the folder in the desktop's file
    // manager; a box when there is no folder or it cannot be shown.
    static void ShowFolder(const QString& folder, IShellWindows& shell, CMarkupEdit& log);
    const CDailyLogFile& File() const { return m_file; }

signals:
    void warning(const QString& text);

private:
    bool Saving() const;

    const CSettings& m_settings;
    CDailyLogFile m_file;
};
