#include "CWorldList.h"

#include "core/CPrivateProfile.h"

namespace {

// Entries that no longer fit the read buffer are left out, as a fixed-size read would.
QList<QByteArray> WithinLimit(const QList<QByteArray>& entries)
{
    QList<QByteArray> kept;
    qsizetype used = 1;  // the closing terminator
    for (const QByteArray& e : entries) {
        used += e.size() + 1;
        if (used > CWorldList::kReadLimit)
            break;
        kept.append(e);
    }
    return kept;
}

// Lines come as "key=value" with the blanks around both trimmed, as the platform's section reader gives them.
QByteArray ValueOf(const QByteArray& line)
{
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? line : line.mid(eq + 1).trimmed();
}

}

CWorldList::CWorldList(const QString& path) : m_path(path) { }

QList<QByteArray> CWorldList::WorldNames() const
{
    CPrivateProfile ini(m_path);
    ini.Load();
    return WithinLimit(ini.Sections());
}

CWorldList::World CWorldList::ReadWorld(QByteArrayView name) const
{
    CPrivateProfile ini(m_path);
    ini.Load();
    World world;
    for (const QByteArray& line : WithinLimit(ini.SectionLines(name))) {
        if (line.startsWith("Line")) {
            world.description += ValueOf(line) + "\r\n";
        } else if (line.startsWith("Address")) {
            world.address = ValueOf(line);
        } else if (line.startsWith("Port")) {
            world.port = ValueOf(line);
        }
    }
    return world;
}
