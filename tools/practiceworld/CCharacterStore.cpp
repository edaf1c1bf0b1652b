/*
 * Keeps characters in a hash by identity, with a separate list for the order in which they
 * arrived. Load and Put fill both; Save walks the list, so the file keeps a steady order.
 */
#include "CCharacterStore.h"

#include "WorldText.h"

#include "core/AtomicFile.h"

#include <QRandomGenerator>

namespace world {

CCharacterStore::CCharacterStore(const QString& path) : m_path(path) { }

bool CCharacterStore::Load(QString* error)
{
    QList<QByteArray> lines;
    if (!WorldText::ReadDataLines(m_path, &lines, error))
        return false;
    for (const QByteArray& line : lines) {
        CCharacter ch;
        if (!line.isEmpty() && !line.startsWith('#') && CCharacter::FromRecord(line, &ch))
            Put(ch);
    }
    return true;
}

bool CCharacterStore::Save(QString* error) const
{
    if (m_path.isEmpty())
        return true;
    QByteArray data = "# vorn-world characters: id, name, x, y, facing, hp, hp max, mp, mp max, exp, gold, "
                      "f, w, m, c, items, conditions\n";
    for (const QByteArray& id : m_order)
        data += m_byId.value(id).Record() + '\n';
    return WriteFileAtomically(m_path, data, error);
}

// The pointer refers into the hash, so don't keep it across a Put.
const CCharacter* CCharacterStore::Find(const QByteArray& id) const
{
    const auto it = m_byId.constFind(id);
    return it == m_byId.constEnd() ? nullptr : &*it;
}

bool CCharacterStore::NameTaken(const QByteArray& name) const
{
    for (const CCharacter& ch : m_byId)
        if (ch.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A known identity is replaced and keeps its place in the order.
void CCharacterStore::Put(const CCharacter& ch)
{
    if (!m_byId.contains(ch.id))
        m_order.append(ch.id);
    m_byId.insert(ch.id, ch);
}

// "v" and at most 12 hex digits satisfy IsValidId. The identity is not reserved until Put stores
// it.
QByteArray CCharacterStore::NewId() const
{
    QByteArray id;
    do
        id = "v" + QByteArray::number(QRandomGenerator::system()->generate64() & 0xFFFFFFFFFFFFull, 16);
    while (m_byId.contains(id));
    return id;
}

}  // namespace world
