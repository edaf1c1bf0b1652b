#pragma once
// The world list "worlds.ini" of the program folder: one section per world, read by whole lines.
// A line beginning "Line" adds to the description, "Address" gives the server address, "Port" the
// port; the value is what follows the first "=".
#include <QByteArray>
#include <QList>
#include <QString>

class CWorldList
{
public:
    struct World
    {
        QByteArray description;  // the description lines, each followed by CR LF
        QByteArray address;      // empty when the section has no Address line
        QByteArray port;
    };

    // Section names and section lines are read up to this many bytes, each counted with a terminator.
    static constexpr int kReadLimit = 32767;

    explicit CWorldList(const QString& path);

    QList<QByteArray> WorldNames() const;
    World ReadWorld(QByteArrayView name) const;

private:
    QString m_path;
};
