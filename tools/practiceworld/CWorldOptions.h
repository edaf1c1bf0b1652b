#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QString>

namespace world {

// How one instance of the practice world runs (the command line of vorn-world).
struct CWorldOptions
{
    QString worldFile;
    QString dataDir;  // characters.txt and board.txt; empty keeps everything in memory
    QHostAddress listen = QHostAddress::LocalHost;
    quint16 port = 20017;
    QByteArray peerHost;  // the other instance, for the portal; empty: no portal
    quint16 peerPort = 0;
    QByteArray peerSecret;     // shared with the other instance; empty: no hand-overs either way
    QByteArray land;           // Shift-JIS; empty: the world file's land name
    quint16 httpPort = 0;      // help page; 0 picks a free port
    int wanderMs = 2500;       // creatures step this often; 0 keeps them still
    quint32 seed = 0;          // 0: a different world each run
    QString traceFile;         // every line received and sent, for tests
    int maxConnections = 64;   // players in the world; more are told the world is full and closed
    int maxWaiting = 256;      // connections not yet in the world, each bounded by the timers below
    int greetingMs = 5000;     // a connection that has not opened a character by then is closed
    int lobbyMs = 30000;       // ... that has opened one and not entered the world ("see") by then
    int idleMs = 600000;       // a player who has sent no command for this long is closed
    int handOverFailures = 5;  // wrong peer secrets from one address within handOverWindowMs ...
    int handOverWindowMs = 60000;
    int handOverBlockMs = 60000;       // ... refuse every hand-over from it for this long
    qint64 maxPendingBytes = 1 << 20;  // output a client leaves unread beyond this drops the connection
    int linesPerSecond = 30;           // lines taken from one connection, after a first burst
    int lineBurst = 60;
};

}  // namespace world
