#include "BoundedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {

namespace {

struct Notices
{
    INoticeSink* sink = nullptr;
    QStringList waiting;
    QSet<QString> given;
};

Notices& TheNotices()
{
    // Built on first use, so a notice can be reported before any sink is set.
    static Notices notices;
    return notices;
}

QString NotRegularText(const QString& path)
{
    return QStringLiteral("%1 を読みませんでした: 通常のファイルではありません。").arg(QDir::toNativeSeparators(path));
}

QString TooLargeText(const QString& path, qint64 limit)
{
    return QStringLiteral("%1 を読みませんでした: %2 を超えています。")
        .arg(QDir::toNativeSeparators(path), LimitText(limit));
}

// errno must still be that of the failed call, so this is called before anything else can change
// it.
QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

Result Refuse(const QString& notice)
{
    Report(notice);
    return {Outcome::Refused, {}, notice};
}

Result Failure(const QString& reason) { return {Outcome::Failed, {}, reason}; }

// The stat of a path, links followed: Missing, Refused or Read (when it may be opened).
Result Inspect(const QString& path, qint64 limit)
{
    struct stat info = {};
    // An empty path counts as missing without a stat, so errno is not consulted for it.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (path.isEmpty() || errno == ENOENT || errno == ENOTDIR)
            return {Outcome::Missing, {}, {}};
        return Failure(SystemReason());
    }
    if (!S_ISREG(info.st_mode))
        return Refuse(NotRegularText(path));
    // A file of exactly the limit is accepted.
    if (info.st_size > limit)
        return Refuse(TooLargeText(path, limit));
    return {Outcome::Read, {}, {}};
}

}

// Picks the largest unit that divides the limit evenly: 2 MiB stays "2 MiB", but one and a half
// becomes "1536 KiB".
QString LimitText(qint64 limit)
{
    if (limit % kMiB == 0)
        return QStringLiteral("%1 MiB").arg(limit / kMiB);
    if (limit % kKiB == 0)
        return QStringLiteral("%1 KiB").arg(limit / kKiB);
    return QStringLiteral("%1 バイト").arg(limit);
}

Outcome Check(const QString& path, qint64 limit, QString* error)
{
    const Result seen = Inspect(path, limit);
    if (error)
        *error = seen.error;
    return seen.outcome;
}

Result Read(const QString& path, qint64 limit)
{
    // The stat first, so that not even open() touches a device; then the open file itself is checked
    // again, in case the name was swapped in between.
    Result seen = Inspect(path, limit);
    if (!seen.ok())
        return seen;
    // O_NONBLOCK keeps open() from waiting for a writer if the name has become a pipe since the
    // stat.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Result{Outcome::Missing, {}, {}} : Failure(SystemReason());
    // Closes the descriptor on every return below, after the result, with its errno text, has been
    // built.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return Failure(SystemReason());
    if (!S_ISREG(info.st_mode))
        return Refuse(NotRegularText(path));
    if (info.st_size > limit)
        return Refuse(TooLargeText(path, limit));

    // The file may still grow while it is read: never more than limit + 1 bytes are taken.
    Result result{Outcome::Read, {}, {}};
    // The extra byte lets an unchanged file end without growing the buffer: 100 bytes are read
    // into 101, and the next read returns 0.
    result.bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        // A full buffer means more data than fstat announced. It grows, say from 101 to 4298
        // bytes, but never past limit + 1; filling that last byte proves the file too large.
        if (filled == result.bytes.size()) {
            if (filled > limit)
                return Refuse(TooLargeText(path, limit));
            result.bytes.resize(qMin<qsizetype>(filled * 2 + 4096, qsizetype(limit) + 1));
        }
        const ssize_t got = ::read(fd, result.bytes.data() + filled, size_t(result.bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failure(SystemReason());
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > limit)
        return Refuse(TooLargeText(path, limit));
    result.bytes.truncate(filled);
    return result;
}

void SetSink(INoticeSink* sink)
{
    Notices& notices = TheNotices();
    notices.sink = sink;
    if (!notices.sink)
        return;
    const QStringList waiting = std::exchange(notices.waiting, {});
    for (const QString& notice : waiting)
        notices.sink->Notice(notice);
}

void Report(const QString& notice)
{
    // A file read on a worker thread (a song): the notice is given on the program's own thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [notice] { Report(notice); }, Qt::QueuedConnection);
        return;
    }
    Notices& notices = TheNotices();
    if (notices.given.contains(notice))
        return;
    notices.given.insert(notice);
    if (notices.sink)
        notices.sink->Notice(notice);
    else
        notices.waiting.append(notice);
}

}
