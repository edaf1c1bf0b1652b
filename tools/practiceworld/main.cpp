// vorn-world: the practice world, a small game server for the VORN client.
#include "CCharacterStore.h"
#include "CWorldMap.h"
#include "CWorldServer.h"
#include "WorldText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace world;

namespace {

// The handler writes to end 0 and the event loop watches end 1. It is global because a signal
// handler receives nothing but the signal number.
int g_signalPipe[2] = {-1, -1};

// SIGTERM, SIGINT and SIGHUP end the event loop through a socket pair, so the characters in the world are saved.
void QuitOnSignals(QCoreApplication& app)
{
    // Without the pair no handler is installed and the signals keep their default effect.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    // A signal that comes before exec() is not lost: its byte waits in the socket until the loop
    // runs.
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // Does nothing but write(), which is allowed inside a signal handler; calling quit() from here
    // would not be.
    auto handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto written = write(g_signalPipe[0], &byte, 1);
    };
    std::signal(SIGTERM, handler);
    std::signal(SIGINT, handler);
    std::signal(SIGHUP, handler);
}

// The world file beside the program, where it is installed, or in the source tree.
QString DefaultWorldFile()
{
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {dir + "/world/vorn-island.txt", dir + "/../share/vorn/world/vorn-island.txt",
                                     QStringLiteral(VORN_WORLD_SOURCE_DIR "/vorn-island.txt")})
        if (QFileInfo::exists(candidate))
            return candidate;
    // With no candidate present the first place is returned, so the load that follows is tried on
    // that path.
    return dir + "/world/vorn-island.txt";
}

// A ready character for a prepared run folder; an identity already recorded is left as it is.
int AddCharacter(const CWorldOptions& options, const QByteArray& idAndName)
{
    // "abc:Rin" gives the identity "abc" and the name "Rin". A missing colon gives -1 and is
    // refused below before either part is used.
    const int colon = idAndName.indexOf(':');
    CCharacter ch;
    ch.id = idAndName.left(colon);
    ch.name = idAndName.mid(colon + 1);
    CWorldMap map;
    CCharacterStore store(QDir(options.dataDir).filePath(QStringLiteral("characters.txt")));
    QString error;
    if (colon < 0 || !CCharacter::IsValidId(ch.id) || !CCharacter::IsValidName(ch.name)) {
        fprintf(stderr, "vorn-world: --add-character wants ID:NAME in half-width letters and digits\n");
        return 2;
    }
    // The checks stop at the first failure. mkpath leaves no error text, so an empty error means
    // the folder could not be made and its path is printed instead. The store is loaded before the
    // new character is added, so the save starts from the existing records.
    if (!map.Load(options.worldFile, &error) || !QDir().mkpath(options.dataDir) || !store.Load(&error)) {
        fprintf(stderr, "vorn-world: %s\n", qPrintable(error.isEmpty() ? options.dataDir : error));
        return 1;
    }
    // Tested before the name, so running the same command twice succeeds instead of finding its
    // own name taken.
    if (store.Find(ch.id))
        return 0;
    if (store.NameTaken(ch.name)) {
        fprintf(stderr, "vorn-world: the name %s is taken\n", ch.name.constData());
        return 1;
    }
    ch.pos = map.Start();
    ch.facing = map.StartFacing();
    ch.items = {1, 2};
    store.Put(ch);
    if (!store.Save(&error)) {
        fprintf(stderr, "vorn-world: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// Splits at the last colon, so "::1:20018" gives the host "::1" and port 20018. A missing colon,
// an empty host, port 0 or a port above 65535 returns false; the options may be partly filled by
// then, and main exits.
bool ParsePeer(const QString& text, CWorldOptions* o)
{
    const int colon = text.lastIndexOf(':');
    bool ok = false;
    o->peerHost = text.left(colon).toLatin1();
    o->peerPort = colon < 0 ? 0 : text.mid(colon + 1).toUShort(&ok);
    return ok && !o->peerHost.isEmpty() && o->peerPort != 0;
}

}

int main(int argc, char* argv[])
{
    // The application object comes first: the signal notifier, the program's folder and the
    // standard data folder depend on it or on the name set below.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorn-world"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VORN_VERSION));
    QuitOnSignals(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The VORN practice world: a game server on loopback."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port({"p", "port"}, "Port to listen on (default 20017).", "port", "20017");
    const QCommandLineOption world("world", "World file.", "file");
    const QCommandLineOption data("data", "Folder for the characters and the notice board.", "dir");
    const QCommandLineOption peer("peer", "The other instance, host:port, reached through the portal.", "host:port");
    const QCommandLineOption secret("peer-secret", "Secret shared with the peer (or VORN_WORLD_SECRET).", "text");
    const QCommandLineOption land("land", "Land name shown to players (UTF-8).", "name");
    const QCommandLineOption http("http-port", "Port of the help page (default: any free port).", "port", "0");
    const QCommandLineOption wander("wander-ms", "Creatures step this often; 0 keeps them still.", "ms", "2500");
    const QCommandLineOption seed("seed", "Seed of the world's chance (0: a new one each run).", "n", "0");
    const QCommandLineOption connections("max-connections", "Connections served at once (default 64).", "n", "64");
    const QCommandLineOption trace("trace", "Append every line received and sent to this file.", "file");
    const QCommandLineOption add("add-character", "Record a character ID:NAME at the start square and exit.",
                                 "id:name");
    for (const auto& o : {port, world, data, peer, secret, land, http, wander, seed, connections, trace, add})
        parser.addOption(o);
    // Ends the program itself for --help, --version and unknown options.
    parser.process(app);

    CWorldOptions options;
    bool ok = true;
    // ok is judged only further down, so the conversions in between must not reuse it.
    options.port = parser.value(port).toUShort(&ok);
    options.worldFile = parser.isSet(world) ? parser.value(world) : DefaultWorldFile();
    // The default folder ends in the port number, so two instances on one machine keep separate
    // characters and boards.
    options.dataDir = parser.isSet(data)
        ? parser.value(data)
        : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + '/' + QString::number(options.port);
    if (parser.isSet(peer) && !ParsePeer(parser.value(peer), &options)) {
        fprintf(stderr, "vorn-world: --peer wants host:port\n");
        return 2;
    }
    // The command line wins over the environment variable, even with an empty value.
    options.peerSecret = parser.isSet(secret) ? parser.value(secret).toUtf8() : qgetenv("VORN_WORLD_SECRET");
    if (options.peerSecret.contains(' ')) {
        fprintf(stderr, "vorn-world: the peer secret cannot hold blanks\n");
        return 2;
    }
    // Typed as UTF-8 but kept as Shift-JIS, since sessions put it into their lines unconverted.
    options.land = parser.isSet(land) ? WorldText::Sjis(parser.value(land).toUtf8()) : QByteArray();
    // Text that is not a number becomes 0 in these three, which means any free port, creatures
    // that stand still, and a new seed for each run.
    options.httpPort = parser.value(http).toUShort();
    options.wanderMs = parser.value(wander).toInt();
    options.seed = parser.value(seed).toUInt();
    options.traceFile = parser.value(trace);
    if (!ok) {
        fprintf(stderr, "vorn-world: --port wants a number\n");
        return 2;
    }
    options.maxConnections = parser.value(connections).toInt(&ok);
    if (!ok || options.maxConnections < 1) {
        fprintf(stderr, "vorn-world: --max-connections wants a number above 0\n");
        return 2;
    }

    // Runs after the data folder is settled, which may depend on the port: a character added for a
    // later run needs the same --port or --data.
    if (parser.isSet(add))
        return AddCharacter(options, parser.value(add).toUtf8());

    // Declared after app, so it is destroyed first, once exec() has returned.
    CWorldServer server(options);
    QString error;
    if (!server.Start(&error)) {
        fprintf(stderr, "vorn-world: %s\n", qPrintable(error));
        return 1;
    }
    // The ports are asked from the server because the help page's default of 0 leaves the choice
    // to the system.
    printf("vorn-world: listening on %s:%u, help page on port %u\n", qPrintable(options.listen.toString()),
           unsigned(server.Port()), unsigned(server.HttpPort()));
    if (options.peerSecret.isEmpty())
        printf("vorn-world: no peer secret (--peer-secret or VORN_WORLD_SECRET): the portal is closed both ways\n");
    // Output to a pipe or file is buffered, so without this a script waiting for the line would
    // not see it while the server runs.
    fflush(stdout);
    return app.exec();
}
