/*
 * Loads the built-in pictures from the Qt resources and the tile sheet from a folder on disk. The
 * folder has to be set before a tile set is chosen, since each sheet path is built from it.
 */
#include "CMapPictures.h"

#include "core/FileNames.h"
#include "core/Sjis.h"

#include <QDir>

QString CMapPictures::BuiltInPath(int id) { return QStringLiteral(":/pictures/%1.png").arg(id); }

void CMapPictures::LoadBuiltIn()
{
    frame.Load(BuiltInPath(kFrame));
    sky.Load(BuiltInPath(kSky));
    compass.Load(BuiltInPath(kCompass));
    sunMoon.Load(BuiltInPath(kSunMoon));
    balloons.Load(BuiltInPath(kBalloons));
    items.Load(BuiltInPath(kItems));
}

void CMapPictures::SetTileFolder(const QString& folder)
{
    m_tileFolder = folder;
    LoadTileSheet("default");
}

void CMapPictures::SetTileSet(QByteArrayView line)
{
    // "#mapset " takes eight bytes, so a line no longer than that gives an empty name.
    const QByteArray name = line.size() > 8 ? line.sliced(8).toByteArray() : QByteArray();
    // The path test lets the first request through, when an empty name would already equal the
    // unset one.
    if (name == m_tileName && !m_tilePath.isEmpty())
        return;
    LoadTileSheet(name);
}

void CMapPictures::LoadTileSheet(const QByteArray& name)
{
    m_tileName = name;
    // Remembered even when unsafe or missing, so a repeated "#mapset" does not try again.
    m_tilePath = QDir(m_tileFolder).filePath(Sjis::toUnicode(name) + QStringLiteral(".bmp"));
    const QString safePath = FindChildFile(m_tileFolder, name, QStringLiteral(".bmp"));
    tileSheet.Load(safePath);
}
