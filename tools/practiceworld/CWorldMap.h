#pragma once
// The world of a practice-world instance, read from a UTF-8 text file: a header of places, people and
// creatures, then the squares as rows of map characters ("." for bare ground).
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace world {

// Facings are 0 north, 1 east, 2 south, 3 west throughout the world.
struct CWorldArea
{
    QRect rect;
    QByteArray name;     // Shift-JIS
    QByteArray song;     // "#bgm" name
    QByteArray tileSet;  // "#mapset" name
};

struct CWorldNpc
{
    QByteArray sprite;
    QByteArray name;  // Shift-JIS
    QByteArray talk;  // Shift-JIS, said to a player who checks the figure
    QPoint pos;
    int facing = 2;
    int kind = 0;  // the figure's kind byte
    bool large = false;
    bool wanders = false;
    bool merchant = false;
};

// Something lying on the floor when the world starts: an item of the catalogue, or gold.
struct CFloorStart
{
    QPoint pos;
    int item = 0;
    int gold = 0;
};

struct CCreatureSpawn
{
    QByteArray sprite;
    QByteArray name;
    QRect rect;
    int count = 0;
    int hp = 10;
    int gold = 5;
    bool poisons = false;
};

class CWorldMap
{
public:
    bool Load(const QString& path, QString* error);
    bool Parse(const QByteArray& text, QString* error);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Contains(QPoint p) const { return p.x() >= 0 && p.y() >= 0 && p.x() < m_width && p.y() < m_height; }
    // The map character of a square as the client reads it; "?" (unseen) outside the world.
    char Terrain(QPoint p) const;
    bool IsWalkable(QPoint p) const;
    static bool IsWalkableTerrain(char c);
    // The first area listed that holds the square, or nullptr.
    const CWorldArea* AreaAt(QPoint p) const;

    const QByteArray& Land() const { return m_land; }
    QPoint Start() const { return m_start; }
    int StartFacing() const { return m_startFacing; }
    QPoint Arrival() const { return m_arrival; }
    int ArrivalFacing() const { return m_arrivalFacing; }
    QPoint Portal() const { return m_portal; }
    QPoint Board() const { return m_board; }
    QPoint Healer() const { return m_healer; }
    const QList<CWorldNpc>& Npcs() const { return m_npcs; }
    const QList<CCreatureSpawn>& Spawns() const { return m_spawns; }
    const QList<CFloorStart>& FloorStarts() const { return m_floorStarts; }

    static int FacingFromLetter(QByteArrayView letter);  // N E S W, else -1

private:
    bool ParseHeaderLine(const QList<QByteArray>& words, const QByteArray& line, QString* error);

    int m_width = 0;
    int m_height = 0;
    QList<QByteArray> m_rows;
    QByteArray m_land;
    QPoint m_start{0, 0};
    int m_startFacing = 0;
    QPoint m_arrival{0, 0};
    int m_arrivalFacing = 0;
    QPoint m_portal{-1, -1};
    QPoint m_board{-1, -1};
    QPoint m_healer{-1, -1};
    QList<CWorldArea> m_areas;
    QList<CWorldNpc> m_npcs;
    QList<CCreatureSpawn> m_spawns;
    QList<CFloorStart> m_floorStarts;
};

}  // namespace world
