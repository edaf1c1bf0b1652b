#pragma once
// Two practice world instances joined by the portal, each tracing what it receives, and a run folder
// (program folder) for the client with the ready character "01_Lina.Chara" and the given settings.
#include "EndToEnd.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class CPracticeWorlds
{
public:
    ~CPracticeWorlds();

    // settings are INI lines ("key=value") for both the Default and the character section.
    bool Start(const QString& root, const QString& worldFile, const QStringList& settings, QString* error);

    QString RunDir() const { return m_root + "/run"; }
    QString ProfileDir() const { return RunDir() + "/01_Lina.Chara"; }
    quint16 Port(int world) const { return m_ports[world]; }
    static QByteArray ReadyId() { return "vlina0001"; }
    // Today's daily log file of the ready character.
    QString DailyLog() const;

    // A client has connected to the world at least once.
    bool Connected(int world) const;
    bool WaitConnected(int world, int timeoutMs = kWaitMs) const;
    // Waits until one session of the world has received these lines one after another; "*" stands for any
    // one line.
    bool WaitReceived(int world, const QList<QByteArray>& lines, int timeoutMs = kWaitMs) const;
    // Waits until the world has sent a line starting with prefix.
    bool WaitSent(int world, const QByteArray& prefix, int timeoutMs = kWaitMs) const;
    // Waits until the world has sent a line that holds the text.
    bool WaitSentContaining(int world, const QByteArray& text, int timeoutMs = kWaitMs) const;
    int CountReceived(int world, const QByteArray& line) const;
    int CountSent(int world, const QByteArray& prefix) const;
    // What the world received, every session in turn, for failure messages.
    QByteArray Transcript(int world) const;

private:
    struct Entry
    {
        int session;
        char direction;
        QByteArray text;
    };
    QList<Entry> Trace(int world) const;
    bool FindReceived(int world, const QList<QByteArray>& lines) const;

    QString m_root;
    quint16 m_ports[2] = {0, 0};
    std::unique_ptr<QProcess> m_servers[2];
};
