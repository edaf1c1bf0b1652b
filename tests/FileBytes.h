#pragma once
// A file's bytes for tests that check what was written: read back whole (empty when there is none),
// or written whole.
#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
