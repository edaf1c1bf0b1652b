#pragma once

#include "CMapFigure.h"

#include <QByteArray>

#include <array>
#include <vector>

class CAliasList;
class CCharaCache;

// What the map window knows of the squares around the character, read from "#map" (5 x 5) and
// "#m57" (7 x 7) lines at their fixed byte positions. A byte past the end of a line reads as a blank.
class CMapModel
{
public:
    static constexpr int kSize = 7;
    static constexpr int kFigures = 3;
    static constexpr int kNames = 50;
    static constexpr quint8 kUnseen = 31;

    struct Cell
    {
        quint8 code = kUnseen;
        quint8 mark = 0;
        quint8 item = 0;
        int count = 0;
        std::array<CMapFigure, kFigures> figures;
    };
    struct NameEntry
    {
        QByteArray name;
        int x = 0;
        int y = 0;
    };

    CMapModel(CCharaCache& pictures, const CAliasList& aliases);

    // Terrain code of a map character; characters outside the table give `other`.
    static quint8 CellCode(char c, quint8 other = 0);
    // Mark of a figure record's two hexadecimal kind digits.
    static int KindFromDigits(char high, char low);

    // Each answers true when the line closes a map and the window should be repainted.
    bool MapLine(QByteArrayView line);
    bool Map57Line(QByteArrayView line);
    void SetPlayerName(QByteArrayView line);
    void SetPlayerCondition(QByteArrayView line);
    void ClearPlayerCondition();
    void SetCaption(QByteArrayView text);

    const Cell& CellAt(int column, int row) const { return m_cells[row][column]; }
    const std::vector<NameEntry>& Names() const { return m_names; }
    const CMapFigure& Player() const { return m_player; }
    int Facing() const { return m_facing; }
    int MapMode() const { return m_mapMode; }
    int GridSize() const { return m_gridSize; }
    bool IsComplete() const { return m_complete; }
    const QByteArray& Caption() const { return m_caption; }

private:
    void ReadFigure57(QByteArrayView line, int which);
    void ReadFacing(char c);
    void AddName(const QByteArray& name, int column, int row, int slot);
    void ClearFigureCounts();
    int PictureFor(const QByteArray& first, const QByteArray& second);
    int PictureFor57(const CMapFigure& figure);

    CCharaCache& m_pictures;
    const CAliasList& m_aliases;
    std::array<std::array<Cell, kSize>, kSize> m_cells;  // [row][column]
    std::vector<NameEntry> m_names;
    CMapFigure m_player;
    int m_facing = 0;
    int m_mapMode = 40;
    int m_gridSize = 5;
    bool m_complete = true;
    QByteArray m_caption = " ";
};
