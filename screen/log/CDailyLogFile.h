#pragma once
// The daily log file of the character: "log" + yyyymmdd + ".txt" in the profile folder, appended to,
// one line per shown line with CR LF, white space trimmed, blank lines left out. Lines are gathered;
// each kWriteAhead bytes go to a writer thread while the next ones gather, and a flush (the log
// flushes after each batch it shows) writes the rest and returns once everything is in the file.
#include "BackgroundWrite.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>

class CDailyLogFile
{
public:
    static constexpr qsizetype kWriteAhead = 256 * 1024;

    static QString FileName(const QDate& date);

    // Closes any open file, then opens the day's file in the folder. False when it cannot be opened;
    // no file is open afterwards.
    bool Open(const QString& folder, const QDate& date);
    bool OpenPath(const QString& path);
    // False when the lines still buffered could not be written.
    bool Close();
    bool IsOpen() const { return m_file.isOpen(); }
    QString Path() const { return m_file.fileName(); }
    QString ErrorString() const { return m_file.errorString(); }

    // Does nothing while no file is open. False when a write failed (here or at a Flush); the file is
    // closed then, so one failure is reported once.
    bool WriteLine(QByteArrayView text);
    // Hands the gathered lines to the system so that other readers see them.
    bool Flush();

private:
    // Hands the gathered lines to the writer; false when a write failed (the file is closed then).
    bool WriteAhead();
    // Closes the file when ok is false; returns ok.
    bool Checked(bool ok);

    QFile m_file;
    QByteArray m_gathered;
    BackgroundWrite m_writer;
};
