// The session as the server drives it: received bytes cut into chunks of 1 to 256 bytes through
// ReceiveChunk (framing, then DispatchDirective with all its keywords) into a recording screen, with
// the settings taken from the first byte. Then the lines once more straight to DispatchDirective, with
// "#ch-srv" aimed at a port that cannot listen so no connection leaves the machine, and lines "!<k>"
// as game keys and menu commands. Profiles saved on the way must stay inside the program folder.
#include "../protocol/RecordingScreen.h"
#include "../protocol/ResetApp.h"
#include "protocol/CServerLink.h"
#include "protocol/CVORNDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString g_outer;  // holds only the program folder "home"
QString g_home;

void ApplySettings(unsigned char bits)
{
    SettingValues s = theApp().settings.Values();
    s.list_sel = bits & 1;
    s.log_save = bits & 2;
    s.map_m57 = bits & 4;
    s.map_sld = bits & 8;
    s.note_key = bits & 16;
    s.map_key = bits & 32;
    theApp().settings.Set(s);
}

// Everything a run saves lands in the program folder; it is emptied now and then.
void CheckAndTidyFolders()
{
    static int runs = 0;
    const QStringList outside = QDir(g_outer).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (outside != QStringList{QStringLiteral("home")})
        std::abort();
    if (++runs % 500 == 0) {
        QDir(g_home).removeRecursively();
        QDir().mkpath(g_home);
    }
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    new QCoreApplication(*argc, *argv);
    // On tmpfs when there is one: every profile save syncs its file. Removed at exit.
    const QString shm = QStringLiteral("/dev/shm");
    static QTemporaryDir outer((QDir(shm).exists() ? shm : QDir::tempPath()) + QStringLiteral("/vorn-fuzz-XXXXXX"));
    g_outer = outer.path();
    g_home = QDir(g_outer).filePath(QStringLiteral("home"));
    QDir().mkpath(g_home);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ResetApp(g_home);
    ApplySettings(data[0]);
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    {
        RecordingScreen screen;
        CVORNDoc doc(theApp().settings, theApp().programFolder, &screen);
        const int echoes = (quint8(data[0]) >> 6) & 3;
        for (const SessionState::EchoBits echo : {SessionState::ReceiveEcho, SessionState::SendEcho}) {
            if (echoes & echo)
                doc.ToggleEcho(echo);
        }
        QByteArray received = bytes;
        received.replace("#ch-srv", "#ch-sr_");
        quint32 state = quint32(size) * 2654435761u;
        for (qsizetype at = 0; at < received.size();) {
            state = state * 1664525u + 1013904223u;
            const qsizetype chunk = 1 + qsizetype(state >> 24) % CServerLink::kChunkSize;
            doc.ReceiveChunk(received.mid(at, chunk));
            at += chunk;
        }

        for (const QByteArray& line : bytes.split('\n')) {
            if (line.startsWith("#ch-srv")) {
                const qsizetype blank = line.indexOf(' ', 8);
                CServerLink::ParsePort(blank < 0 ? QByteArrayView() : QByteArrayView(line).sliced(blank + 1));
                doc.DispatchDirective("#ch-srv 127.0.0.1 0");
            } else if (line.startsWith('#')) {
                doc.DispatchDirective(line);
            } else if (line.size() >= 2 && line[0] == '!') {
                const auto key = static_cast<unsigned char>(line[1]);
                doc.KeyCommand(key);
                doc.OnCommand(32771 + key % 60);
            }
        }
    }
    CheckAndTidyFolders();
    return 0;
}
