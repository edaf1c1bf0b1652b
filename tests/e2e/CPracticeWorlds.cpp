#include "CPracticeWorlds.h"

#include "core/Sjis.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTcpServer>

#include <signal.h>
#include <sys/prctl.h>

namespace {

QString TracePath(const QString& root, int world) { return root + QStringLiteral("/trace-%1.txt").arg(world); }

// Turns \xNN in a trace line back into the byte it stands for, so that texts can be compared byte
// by byte: the eight characters \x82\xa0 become the two bytes 82 and A0. The loop's own step plus
// 3 skips the four characters of an escape. A backslash without an x and two more characters after
// it is copied as it is.
QByteArray Unescape(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out.append(char(text.mid(i + 2, 2).toInt(nullptr, 16)));
            i += 3;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

// Finds out by trying to take the port: if listening fails, someone else holds it. Connecting
// instead would appear to the world as a client. The probe gives the port back when it goes out of
// scope.
bool Listening(quint16 port)
{
    QTcpServer probe;
    return !probe.listen(QHostAddress::LocalHost, port);
}

}

CPracticeWorlds::~CPracticeWorlds()
{
    for (auto& server : m_servers) {
        // The pointers are null when Start failed before the launch. SIGTERM comes first so that a
        // world can end in order, and SIGKILL follows after 3 seconds.
        if (server && server->state() != QProcess::NotRunning) {
            server->terminate();
            if (!server->waitForFinished(3000))
                server->kill();
            server->waitForFinished(1000);
        }
    }
}

bool CPracticeWorlds::Start(const QString& root, const QString& worldFile, const QStringList& settings, QString* error)
{
    m_root = root;
    // Two free ports: held open together so they differ, released just before the worlds take them.
    {
        QTcpServer a, b;
        if (!a.listen(QHostAddress::LocalHost) || !b.listen(QHostAddress::LocalHost)) {
            *error = "no free port";
            return false;
        }
        m_ports[0] = a.serverPort();
        m_ports[1] = b.serverPort();
    }

    QProcess prepare;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VORN_WORLD_PORT_A", QString::number(m_ports[0]));
    env.insert("VORN_WORLD_PORT_B", QString::number(m_ports[1]));
    env.insert("VORN_WORLD_FILE", worldFile);
    prepare.setProcessEnvironment(env);
    prepare.setProcessChannelMode(QProcess::MergedChannels);
    prepare.start(QStringLiteral(VORN_SOURCE_DIR "/scripts/prepare-run-folder.sh"), {RunDir(), VORN_BUILD_DIR});
    if (!prepare.waitForFinished(20000) || prepare.exitCode() != 0) {
        *error = "prepare-run-folder.sh failed: " + QString::fromUtf8(prepare.readAll());
        return false;
    }

    QByteArray ini;
    for (const char* section : {"Default", "Lina"}) {
        ini += QByteArray("[") + section + "]\r\nuse_chara=01_Lina\r\n";
        for (const QString& line : settings)
            ini += line.toUtf8() + "\r\n";
    }
    QFile iniFile(RunDir() + "/vorn2001.ini");
    if (!iniFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || iniFile.write(ini) != ini.size()) {
        *error = "cannot write vorn2001.ini";
        return false;
    }
    iniFile.close();

    env.insert("VORN_WORLD_SECRET", "e2e-secret");
    for (int world = 0; world < 2; ++world) {
        m_servers[world] = std::make_unique<QProcess>();
        m_servers[world]->setProcessEnvironment(env);
        m_servers[world]->setProcessChannelMode(QProcess::MergedChannels);
        m_servers[world]->setStandardOutputFile(root + QStringLiteral("/world-%1.log").arg(world));
        // The worlds end with the test, even when it crashes.
        m_servers[world]->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        QStringList args{"--world",     worldFile,
                         "--port",      QString::number(m_ports[world]),
                         "--data",      RunDir() + (world == 0 ? "/world-data/a" : "/world-data/b"),
                         "--peer",      "127.0.0.1:" + QString::number(m_ports[1 - world]),
                         "--wander-ms", "0",
                         "--seed",      "1",
                         "--trace",     TracePath(root, world)};
        if (world == 1)
            args << "--land" << QStringLiteral("北の島");
        m_servers[world]->start(QStringLiteral(VORN_BUILD_DIR "/vorn-world"), args);
    }
    for (int world = 0; world < 2; ++world) {
        if (!WaitFor([&] { return Listening(m_ports[world]) || m_servers[world]->state() == QProcess::NotRunning; },
                     kWaitMs)
            || m_servers[world]->state() == QProcess::NotRunning) {
            QFile log(root + QStringLiteral("/world-%1.log").arg(world));
            log.open(QIODevice::ReadOnly);
            *error = "vorn-world did not start: " + QString::fromUtf8(log.readAll());
            return false;
        }
    }
    return true;
}

// Reads the whole file anew, so entries written since the last call are included. A file that does
// not exist yet gives an empty list, which lets callers poll from the start.
QList<CPracticeWorlds::Entry> CPracticeWorlds::Trace(int world) const
{
    QList<Entry> entries;
    QFile file(TracePath(m_root, world));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A line is a session number, a space, one direction character, a space and the text: "3 <
        // hello" gives session 3, '<' and "hello". Shorter lines, such as the empty piece after
        // the last newline, are skipped.
        const int a = line.indexOf(' ');
        if (a < 0 || line.size() < a + 3)
            continue;
        entries.append({line.left(a).toInt(), line[a + 1], Unescape(line.mid(a + 3))});
    }
    return entries;
}

QString CPracticeWorlds::DailyLog() const
{
    return ProfileDir() + QDate::currentDate().toString(QStringLiteral("'/log'yyyyMMdd'.txt'"));
}

// Looks for a '+' entry of any session. It stays true after that client has gone, because the
// trace keeps the entry.
bool CPracticeWorlds::Connected(int world) const
{
    for (const Entry& e : Trace(world))
        if (e.direction == '+')
            return true;
    return false;
}

bool CPracticeWorlds::WaitConnected(int world, int timeoutMs) const
{
    return WaitFor([&] { return Connected(world); }, timeoutMs);
}

bool CPracticeWorlds::FindReceived(int world, const QList<QByteArray>& lines) const
{
    // Lines of several sessions can be mixed in the trace. Sorting them by session first keeps
    // another client's line from breaking a sequence, or from completing one.
    QHash<int, QList<QByteArray>> bySession;
    for (const Entry& e : Trace(world))
        if (e.direction == '<')
            bySession[e.session].append(e.text);
    for (const QList<QByteArray>& received : bySession) {
        // Tries each start at which the pattern still fits: 5 received lines and a pattern of 3
        // give starts 0, 1 and 2. A pattern longer than the list never enters the loop, and an
        // empty one matches as soon as a session has received something.
        for (qsizetype start = 0; start + lines.size() <= received.size(); ++start) {
            bool match = true;
            for (qsizetype i = 0; i < lines.size() && match; ++i)
                match = lines[i] == "*" || received[start + i] == lines[i];
            if (match)
                return true;
        }
    }
    return false;
}

bool CPracticeWorlds::WaitReceived(int world, const QList<QByteArray>& lines, int timeoutMs) const
{
    return WaitFor([&] { return FindReceived(world, lines); }, timeoutMs);
}

bool CPracticeWorlds::WaitSent(int world, const QByteArray& prefix, int timeoutMs) const
{
    return WaitFor(
        [&] {
            for (const Entry& e : Trace(world))
                if (e.direction == '>' && e.text.startsWith(prefix))
                    return true;
            return false;
        },
        timeoutMs);
}

bool CPracticeWorlds::WaitSentContaining(int world, const QByteArray& text, int timeoutMs) const
{
    return WaitFor(
        [&] {
            for (const Entry& e : Trace(world))
                if (e.direction == '>' && e.text.contains(text))
                    return true;
            return false;
        },
        timeoutMs);
}

int CPracticeWorlds::CountReceived(int world, const QByteArray& line) const
{
    int n = 0;
    // Adds 1 for each true comparison. The line must be equal as a whole here, while CountSent
    // compares just the beginning.
    for (const Entry& e : Trace(world))
        n += e.direction == '<' && e.text == line;
    return n;
}

int CPracticeWorlds::CountSent(int world, const QByteArray& prefix) const
{
    int n = 0;
    for (const Entry& e : Trace(world))
        n += e.direction == '>' && e.text.startsWith(prefix);
    return n;
}

QByteArray CPracticeWorlds::Transcript(int world) const
{
    QByteArray text;
    // Leaves out what the world sent, but keeps entries such as '+' beside the received lines, in
    // trace order with the session number in front.
    for (const Entry& e : Trace(world))
        if (e.direction != '>')
            text += QByteArray::number(e.session) + ' ' + e.direction + ' ' + e.text + '\n';
    return text;
}
