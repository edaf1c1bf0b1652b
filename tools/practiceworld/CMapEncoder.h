#pragma once
// Writes what a player sees as map directives: the 5 x 5 "#map" lines or the 7 x 7 "#m57" lines, turned
// with the player or north-up, and the 15 x 15 "#ex-eagleeye" rows.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPoint>

namespace world {

class CWorldMap;

struct CViewFigure
{
    QPoint pos;
    int facing = 2;     // 0 north .. 3 west
    QByteArray name;    // shown in the legend
    QByteArray sprite;  // picture name
    int kind = 0;       // kind byte (0x20 speech, 0x42 fighting, 0x70 asleep)
    bool large = false;
    bool bySprite = false;  // the picture follows the sprite, not the name
};

struct CViewOptions
{
    QPoint pos;
    int facing = 0;
    bool northUp = true;  // "style=solid"
    bool size57 = true;   // "#m57" instead of "#map"
    bool showItems = true;
    bool showMarks = true;
};

class CMapEncoder
{
public:
    CMapEncoder(const CWorldMap& map, const QHash<QPoint, int>& items, const QList<QPoint>& marks);

    // self is the viewer's own figure: the 5 x 5 map leaves it out (the client places it), the 7 x 7 map
    // sends it first in its cell. others are every other figure of the world.
    QList<QByteArray> Encode(const CViewOptions& view, const CViewFigure& self, const QList<CViewFigure>& others) const;
    // "start", 15 rows around pos (north-up, "X" on pos) and "end".
    QList<QByteArray> EagleEye(QPoint pos) const;

    // The world square shown at (column, row) of a grid of size n.
    static QPoint WorldSquare(const CViewOptions& view, int column, int row);

private:
    QList<QByteArray> Encode5(const CViewOptions& view, const QList<const CViewFigure*>& figures) const;
    QList<QByteArray> Encode7(const CViewOptions& view, const QList<const CViewFigure*>& figures) const;
    // Figures by view cell (column + 7 * row), in the order given.
    QHash<int, QList<const CViewFigure*>> FiguresByCell(const CViewOptions& view,
                                                        const QList<const CViewFigure*>& figures) const;

    const CWorldMap& m_map;
    const QHash<QPoint, int>& m_items;
    const QList<QPoint>& m_marks;
};

}  // namespace world
