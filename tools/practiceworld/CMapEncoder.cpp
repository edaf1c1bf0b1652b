/*
 * Turns the surroundings of a viewer into the text lines of the client's map. Encode picks the 5 x
 * 5 or 7 x 7 form; both write one line of cells at fixed byte offsets, then the figure records,
 * then a closing line. WorldSquare ties screen cells to world squares for terrain, items, marks
 * and figures alike, so all of them turn together with the view. EagleEye stands apart and draws a
 * 15 x 15 area that does not turn.
 */
#include "CMapEncoder.h"

#include "CWorldMap.h"
#include "WorldText.h"

#include "core/Sjis.h"

namespace world {

namespace {

// Steps for north, east, south and west, with y growing southwards. The order is clockwise, so the
// next index is the direction to the right.
const QPoint kForward[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

int GridSize(const CViewOptions& view) { return view.size57 ? 7 : 5; }

// The viewer stands in the middle of the 7 x 7 map and one row above the bottom of the 5 x 5 map.
QPoint ViewerCell(const CViewOptions& view) { return view.size57 ? QPoint(3, 3) : QPoint(2, 3); }

// The direction drawn towards the top of the screen. The compass letter does not use it and keeps
// telling the real facing.
int UpFacing(const CViewOptions& view) { return view.northUp ? 0 : view.facing; }

char CompassLetter(int facing) { return "NESW"[facing & 3]; }

// How a figure looks on the screen: B shows its back (it faces up), R right, F front, L left.
char ScreenFacing(const CViewOptions& view, int facing) { return "BRFL"[(facing - UpFacing(view) + 4) & 3]; }

// Overwrites in place; the line must already reach past the text, or the offsets of later fields
// no longer hold.
void Put(QByteArray& line, int at, QByteArrayView text) { line.replace(at, text.size(), text.toByteArray()); }

// The last field ends at at + 60. That gives the line lengths used below: 9 + 61 = 70 for a 5 x 5
// record, 13 + 61 = 74 for a single wide one, and 68 more, 142, for a pair. The base b counts only
// for wide records.
void PutRecord(QByteArray& line, int b, int column, int row, const CViewOptions& view, const CViewFigure& f, bool wide)
{
    // A 7 x 7 record starts 4 bytes later than a 5 x 5 one; the fields keep the same spacing.
    const int at = wide ? b + 13 : 9;
    line[at] = char('0' + column);
    line[at + 2] = char('0' + row);
    line[at + 4] = ScreenFacing(view, f.facing);
    Put(line, at + 6, WorldText::Fixed(f.name, 31));
    Put(line, at + 38, WorldText::Hex2(f.kind));
    Put(line, at + 41, WorldText::Fixed(f.sprite, 15));
    line[at + 57] = f.large ? '*' : ' ';
    Put(line, at + 59, f.bySprite ? "01" : "00");
}

}

CMapEncoder::CMapEncoder(const CWorldMap& map, const QHash<QPoint, int>& items, const QList<QPoint>& marks)
    : m_map(map)
    , m_items(items)
    , m_marks(marks)
{
}

// Example: in the 5 x 5 map facing east, column 3, row 2 is one ahead and one to the right of the
// viewer at (2, 3), which gives pos + (1, 0) + (0, 1).
QPoint CMapEncoder::WorldSquare(const CViewOptions& view, int column, int row)
{
    const QPoint viewer = ViewerCell(view);
    const int up = UpFacing(view);
    const int ahead = viewer.y() - row;
    const int right = column - viewer.x();
    return view.pos + kForward[up] * ahead + kForward[(up + 1) & 3] * right;
}

// Cells are keyed column + 7 * row in both sizes, so the encoders get them back with % 7 and / 7
// even for the 5 x 5 map. A cell keeps its first three figures in list order; later ones and those
// outside the view are left out.
QHash<int, QList<const CViewFigure*>> CMapEncoder::FiguresByCell(const CViewOptions& view,
                                                                 const QList<const CViewFigure*>& figures) const
{
    const int n = GridSize(view);
    QHash<QPoint, int> cellOf;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            cellOf.insert(WorldSquare(view, column, row), column + 7 * row);
    QHash<int, QList<const CViewFigure*>> byCell;
    for (const CViewFigure* f : figures) {
        const auto it = cellOf.constFind(f->pos);
        if (it != cellOf.constEnd() && byCell[*it].size() < 3)
            byCell[*it].append(f);
    }
    return byCell;
}

QList<QByteArray> CMapEncoder::Encode(const CViewOptions& view, const CViewFigure& self,
                                      const QList<CViewFigure>& others) const
{
    // The viewer is listed only in the 7 x 7 form, and first, so others on the same square cannot
    // crowd it out. The pointers refer to the caller's figures and hold only during this call.
    QList<const CViewFigure*> figures;
    if (view.size57)
        figures.append(&self);
    for (const CViewFigure& f : others)
        figures.append(&f);
    return view.size57 ? Encode7(view, figures) : Encode5(view, figures);
}

QList<QByteArray> CMapEncoder::Encode5(const CViewOptions& view, const QList<const CViewFigure*>& figures) const
{
    // Terrain takes bytes 18 to 67, two per cell; items and marks share 68 to 117. Column 3 of row
    // 2 has its terrain at 44, its item at 94 and its mark at 95.
    QByteArray cells(118, ' ');
    Put(cells, 0, "#map M");
    cells[7] = CompassLetter(view.facing);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            const QPoint p = WorldSquare(view, column, row);
            cells[18 + 10 * row + 2 * column] = m_map.Terrain(p);
            if (view.showItems && m_items.value(p) > 0)
                cells[68 + 10 * row + 2 * column] = '.';
            if (view.showMarks && m_marks.contains(p))
                cells[69 + 10 * row + 2 * column] = '-';
        }
    }
    QList<QByteArray> lines{cells};
    const auto byCell = FiguresByCell(view, figures);
    for (int cell = 0; cell < 49; ++cell) {
        for (const CViewFigure* f : byCell.value(cell)) {
            QByteArray line(70, ' ');
            Put(line, 0, "#map C");
            PutRecord(line, 0, cell % 7, cell / 7, view, *f, false);
            lines.append(line);
        }
    }
    lines.append("#map .");
    return lines;
}

QList<QByteArray> CMapEncoder::Encode7(const CViewOptions& view, const QList<const CViewFigure*>& figures) const
{
    QByteArray cells(116, ' ');
    Put(cells, 0, "#m57 M");
    cells[7] = CompassLetter(view.facing);
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 7; ++column) {
            const QPoint p = WorldSquare(view, column, row);
            const int i = 2 * (7 * row + column);
            // Three bits hold the item, so the value is capped at 7 to stay out of the
            // neighbouring bits. Item 3 with a mark gives 0x80 + 0x30 + 0x08 = 0xB8.
            const int item = view.showItems ? qBound(0, m_items.value(p), 7) : 0;
            const int mark = view.showMarks && m_marks.contains(p) ? 1 : 0;
            // Bits 3 to 6 carry the mark and the item; bit 7 keeps the byte clear of control codes.
            cells[18 + i] = m_map.Terrain(p);
            cells[19 + i] = char(0x80 | item << 4 | mark << 3);
        }
    }
    // A lead byte at the end would swallow the line feed for a client that frames by characters.
    if (Sjis::isLeadByte(static_cast<unsigned char>(cells.back())))
        cells.append(' ');
    QList<QByteArray> lines{cells};
    const auto byCell = FiguresByCell(view, figures);
    for (int cell = 0; cell < 49; ++cell) {
        const QList<const CViewFigure*> here = byCell.value(cell);
        // Figures on one square go out two to a line: three of them make one W line and one O
        // line.
        for (int k = 0; k < here.size(); k += 2) {
            const bool pair = k + 1 < here.size();
            QByteArray line(pair ? 142 : 74, ' ');
            Put(line, 0, pair ? "#m57 W" : "#m57 O");
            PutRecord(line, 0, cell % 7, cell / 7, view, *here[k], true);
            if (pair)
                PutRecord(line, 68, cell % 7, cell / 7, view, *here[k + 1], true);
            lines.append(line);
        }
    }
    lines.append("#m57 .");
    return lines;
}

QList<QByteArray> CMapEncoder::EagleEye(QPoint pos) const
{
    QList<QByteArray> lines{"#ex-eagleeye start"};
    for (int row = 0; row < 15; ++row) {
        QByteArray line = "#ex-eagleeye M 14 " + QByteArray::number(row).rightJustified(2, '0') + ' ';
        for (int column = 0; column < 15; ++column) {
            // North is up whatever the viewer's facing, and pos falls on column 7, row 7, the
            // middle.
            const QPoint p = pos + QPoint(column - 7, row - 7);
            line.append(m_map.Terrain(p)).append(p == pos ? 'X' : ' ');
        }
        lines.append(line);
    }
    lines.append("#ex-eagleeye end");
    return lines;
}

}  // namespace world
