#pragma once

#include "CArtCanvas.h"

#include <QImage>

namespace artgen {

class CTileSheetArt;

// The built-in pictures of the map window and the surrounding-map window.
// Teal (0, 128, 128) marks what is transparent.
class CMapPictures
{
public:
    static QImage Frame();                                 // 130: 325 x 305
    static QImage Sky();                                   // 182: 1440 x 265
    static QImage Compass();                               // 167: 96 x 24
    static QImage SunAndMoon();                            // 185: 68 x 36
    static QImage Marks();                                 // 163: 320 x 64
    static QImage Items();                                 // 160: 256 x 32
    static QImage Parchment();                             // 194: 320 x 280
    static QImage Miniatures(const CTileSheetArt& sheet);  // 197: 384 x 16
    static QImage AppIcon(const CTileSheetArt& sheet);     // 128 x 128
};

}  // namespace artgen
