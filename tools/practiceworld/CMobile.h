#pragma once
// A figure of the world that is not a player: townsfolk and the creatures of the field.
#include "CMapEncoder.h"

#include <QRect>

namespace world {

struct CMobile
{
    int id = 0;
    CViewFigure look;
    QByteArray talk;  // said to a player who checks it
    QRect range;      // where it may wander (and respawn)
    int baseKind = 0;
    int hp = 0, hpMax = 0;  // 0 for townsfolk, who cannot be fought
    int gold = 0;
    bool wanders = false;
    bool merchant = false;
    bool poisons = false;
    bool alive = true;
    qint64 busyUntil = 0;  // fighting: shown with the fight mark, does not wander

    bool IsCreature() const { return hpMax > 0; }
};

}  // namespace world
