#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace artgen {

// Character pictures, 96 x 128 on teal: rows back, right, front, left; in each row two frames
// of the small figure (16 x 32, at x 0 and 16) and of the large one (32 x 32, at x 32 and 64).
class CCharacterArt
{
public:
    static QStringList Names();  // PLAYER, wolf, slime, ...
    static QImage Picture(const QString& name);
};

}  // namespace artgen
