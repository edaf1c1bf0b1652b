#pragma once
// Every file the client reads goes through here: it is read only when it is a regular file (a link is
// followed, then checked), opened without blocking (a FIFO or a device never holds up the thread) and at
// most up to a limit for its kind. A file refused for its kind or size is named in one notice, which
// goes to the sink the program installs (the game log) or waits for it.
#include "INoticeSink.h"

#include <QByteArray>
#include <QString>

namespace BoundedFile {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;

// The limit for each kind of file.
constexpr qint64 kSettingsLimit = 1 * kMiB;  // vorn2001.ini, worlds.ini, profiles (.vokrc), rgb.txt, .ali
constexpr qint64 kToolsLimit = 1 * kMiB;     // tools.txt
constexpr qint64 kTypedLimit = 1 * kMiB;     // typed.txt
constexpr qint64 kPictureLimit = 16 * kMiB;  // tile sheets, character and status pictures
constexpr qint64 kSongLimit = 8 * kMiB;      // midi/*.mid

enum class Outcome {
    Read,     // bytes hold the whole file
    Missing,  // no such file (nothing is reported)
    Refused,  // not a regular file, or larger than the limit; reported
    Failed,   // it could not be opened or read; error holds the system's reason
};

struct Result
{
    Outcome outcome = Outcome::Missing;
    QByteArray bytes;
    QString error;  // the notice for Refused, the system's reason for Failed

    bool ok() const { return outcome == Outcome::Read; }
};

// Reads the file at path. A refusal is also handed to Report().
Result Read(const QString& path, qint64 limit);

// Whether the path names a regular file (after links) of at most limit bytes (Read), without opening
// it; a refusal is reported.
Outcome Check(const QString& path, qint64 limit, QString* error = nullptr);

// "1 MiB", "16 MiB", "512 KiB".
QString LimitText(qint64 limit);

// Refusal notices go to the sink (not owned; none: they wait); each distinct text once a run. Notices
// given before a sink is set are kept and handed over when it is. A notice given on another thread
// reaches the sink on the program's thread, from its event loop.
void SetSink(INoticeSink* sink);
void Report(const QString& notice);

}
