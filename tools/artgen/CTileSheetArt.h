#pragma once

#include "CArtCanvas.h"

#include <QImage>

namespace artgen {

// The tile sheet: tiles 0-22, the joined-surface (water) pieces in two phases and the
// shadow piece, laid out where the map drawing expects them; silhouettes 512 pixels right.
class CTileSheetArt
{
public:
    enum class Theme { Field, Town, Snow };

    static constexpr int kTileCount = 23;
    static constexpr int kTileWidth = 32;
    static constexpr int kTileHeight = 48;

    explicit CTileSheetArt(Theme theme);

    // 1024 x 96: pictures with white where transparent, silhouettes white where opaque.
    QImage Sheet() const;
    // The left half as painted, with clear pixels where the map shows through.
    const CArtCanvas& Art() const { return m_art; }
    CArtCanvas Tile(int k) const;
    static QRect TileRect(int k);

private:
    void PaintTiles();
    void PaintWater();
    void PaintShadow();

    Theme m_theme;
    CArtCanvas m_art;
};

}  // namespace artgen
