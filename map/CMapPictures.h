#pragma once

#include "CDrawBitmap.h"

#include <QByteArray>
#include <QString>

// The pictures the map is drawn from: the tile sheet of the CHIP folder (chosen by "#mapset")
// and the built-in pictures of the resource library.
class CMapPictures
{
public:
    enum BuiltIn {
        kItems = 160,
        kBalloons = 163,
        kCompass = 167,
        kFrame = 130,
        kSky = 182,
        kSunMoon = 185,
        kParchment = 194,
        kMiniatures = 197,
    };
    static QString BuiltInPath(int id);

    // Loads the frame, sky, compass, sun and moon, balloons and items; a missing one stays empty.
    void LoadBuiltIn();
    // Sets the CHIP folder and loads its "default.bmp".
    void SetTileFolder(const QString& folder);
    // "#mapset <name>": switches to <name>.bmp of the tile folder unless that name is already in use.
    // A name that is not a single safe file-name component gives an empty sheet.
    void SetTileSet(QByteArrayView line);
    const QString& TileSheetPath() const { return m_tilePath; }

    CDrawBitmap tileSheet;
    CDrawBitmap frame;
    CDrawBitmap sky;
    CDrawBitmap compass;
    CDrawBitmap sunMoon;
    CDrawBitmap balloons;
    CDrawBitmap items;

private:
    void LoadTileSheet(const QByteArray& name);

    QString m_tileFolder;
    QByteArray m_tileName;
    QString m_tilePath;
};
