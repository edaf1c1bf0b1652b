/*
 * Loads character pictures by name and hands out their place numbers, which Picture turns back
 * into bitmaps. FindPicture searches the lower-cased names first, then tries the file through
 * LoadPicture, and last falls back to the default picture. The bitmaps and m_lowerNames run in
 * parallel, and only places below m_count are valid.
 */
#include "CCharaCache.h"

#include "PictureFile.h"

#include "core/FileNames.h"
#include "core/Sjis.h"

#include <QImage>

CCharaCache::CCharaCache(const QString& folder)
    : m_folder(folder)
    , m_places(std::make_unique<std::array<CNamedBitmap, kPlaces>>())
{
}

int CCharaCache::FindPicture(QByteArrayView name)
{
    const QByteArray lowered = Sjis::toLower(name);
    for (int i = 0; i < m_count; ++i) {
        if (m_lowerNames[i] == lowered)
            return i;
    }
    if (IsSafeFileNameComponent(name)) {
        const int place = LoadPicture(name.toByteArray() + ".bmp");
        if (place >= 0)
            return place;
    }
    // While the default picture cannot be loaded the index stays -1, so each later miss tries the
    // file again.
    if (m_defaultIndex < 0)
        m_defaultIndex = LoadPicture("PLAYER.bmp");
    return m_defaultIndex;
}

int CCharaCache::LoadPicture(QByteArrayView fileName)
{
    const QString path = FindChildFile(m_folder, fileName);
    if (path.isEmpty())
        return -1;
    const QImage image = PictureFile::Read(path);
    if (image.isNull())
        return -1;
    // Room is made only after the image has been read, so a failed load never empties any place.
    if (m_count == kPlaces) {
        for (int i = kPlaces / 2; i < kPlaces; ++i) {
            (*m_places)[i].DeleteObject();
            (*m_places)[i].SetName({});
            m_lowerNames[i].clear();
        }
        m_count = kPlaces / 2;
        // The default picture must not point at a place that is about to hold another picture.
        if (m_defaultIndex >= m_count)
            m_defaultIndex = -1;
    }
    CNamedBitmap& place = (*m_places)[m_count];
    place.Attach(image);
    // Dropping the four characters of the extension lets "PLAYER.bmp" be found as "player".
    place.SetName(fileName.chopped(std::min<qsizetype>(4, fileName.size())).toByteArray());
    m_lowerNames[m_count] = Sjis::toLower(place.Name());
    return m_count++;
}

const CNamedBitmap* CCharaCache::Picture(int index) const
{
    if (index < 0 || index >= m_count || (*m_places)[index].IsEmpty())
        return nullptr;
    return &(*m_places)[index];
}
