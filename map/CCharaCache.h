#pragma once

#include "CNamedBitmap.h"

#include <QString>

#include <array>
#include <memory>

// Character pictures of the CHARA folder, loaded on first use and kept. Places 0-255 hold the first
// pictures for the whole run; the upper half is emptied whenever all 512 places are taken.
class CCharaCache
{
public:
    static constexpr int kPlaces = 512;

    explicit CCharaCache(const QString& folder = QString());

    const QString& Folder() const { return m_folder; }

    // Place of the named picture (case-insensitive), loading "<name>.bmp" if needed; a missing file
    // gives the default picture "PLAYER.bmp", or -1 when that is missing too.
    int FindPicture(QByteArrayView name);
    // Loads a file of the folder into the next place; -1 when it cannot be read.
    int LoadPicture(QByteArrayView fileName);

    int DefaultIndex() const { return m_defaultIndex; }
    int Count() const { return m_count; }
    // The picture of a place, or nullptr for -1, an unused place or a picture that is empty.
    const CNamedBitmap* Picture(int index) const;

private:
    QString m_folder;
    std::unique_ptr<std::array<CNamedBitmap, kPlaces>> m_places;
    std::array<QByteArray, kPlaces> m_lowerNames;  // names lower-cased once, for the lookups
    int m_count = 0;
    int m_defaultIndex = -1;
};
