#pragma once
// The characters an instance knows, kept in a small text file of its own (one record per line).
#include "CCharacter.h"

#include <QHash>
#include <QString>

namespace world {

class CCharacterStore
{
public:
    // An empty path keeps the characters in memory only.
    explicit CCharacterStore(const QString& path = QString());

    // Reads the file; a missing file is an empty store. Lines that cannot be read are skipped.
    bool Load(QString* error);
    bool Save(QString* error) const;

    const CCharacter* Find(const QByteArray& id) const;
    bool NameTaken(const QByteArray& name) const;
    void Put(const CCharacter& ch);
    // A fresh identity no character holds yet.
    QByteArray NewId() const;

private:
    QString m_path;
    QHash<QByteArray, CCharacter> m_byId;
    QList<QByteArray> m_order;
};

}  // namespace world
