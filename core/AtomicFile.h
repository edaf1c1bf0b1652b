#pragma once
#include <QByteArray>
#include <QString>

class QIODevice;

// Replaces the file at path with data in one step (temporary file, then rename): a crash or a full disk
// leaves the old file intact. Returns false and fills error on failure.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// Writes all of data to an open device; false on a short or failed write.
bool WriteAll(QIODevice& device, const QByteArray& data);
