/*
 * Parses map directive lines into a grid of cells holding terrain, figures and name labels.
 * MapLine reads the 5 x 5 form and Map57Line the 7 x 7 form; both choose by the byte at position 5
 * and write to the same m_cells and m_names. A layout line "M" comes first, figure lines then add
 * to the cells, and a "." line sets the grid size and returns true to ask for a repaint. Pictures
 * are resolved through the aliases and the character cache while a figure is read.
 */
#include "CMapModel.h"

#include "CAliasList.h"
#include "CCharaCache.h"
#include "core/Digits.h"

namespace {

// Positions past the end read as blanks, so the parsers can use fixed columns on a short line.
char At(QByteArrayView line, qsizetype pos) { return pos < line.size() ? line[pos] : ' '; }

// Bytes [from, from + length) of the line, trailing blanks removed.
QByteArray Field(QByteArrayView line, qsizetype from, qsizetype length)
{
    if (from >= line.size())
        return {};
    QByteArray field = line.sliced(from, std::min(length, line.size() - from)).toByteArray();
    while (field.endsWith(' '))
        field.chop(1);
    return field;
}

// The -1 for other characters tells the callers to leave the facing already stored in that slot.
int FacingOf(char c)
{
    switch (c) {
    case 'B': return 0;
    case 'R': return 1;
    case 'F': return 2;
    case 'L': return 3;
    default: return -1;
    }
}

// Callers only ask whether the result is zero, which the digits "00" give. Two blanks give 10 *
// -16 - 16 = -176, so a missing field counts as non-zero.
int SelectorOf(char tens, char ones) { return 10 * (tens - '0') + (ones - '0'); }

bool InGrid(int column, int row)
{
    return column >= 0 && column < CMapModel::kSize && row >= 0 && row < CMapModel::kSize;
}

}  // namespace

CMapModel::CMapModel(CCharaCache& pictures, const CAliasList& aliases) : m_pictures(pictures), m_aliases(aliases) { }

// A character outside the table gives the caller's fallback code in place of an error.
quint8 CMapModel::CellCode(char c, quint8 other)
{
    switch (c) {
    case ' ': return 0;
    case ':': return 1;
    case '+': return 2;
    case 'T': return 3;
    case '_': return 4;
    case 'o': return 5;
    case '@': return 6;
    case '#': return 7;
    case 'H': return 8;
    case 'I': return 9;
    case '=': return 10;
    case '[': return 11;
    case '{': return 12;
    case '|': return 13;
    case 'x': return 14;
    case '%': return 15;
    case '/': return 16;
    case '>': return 17;
    case '?': return kUnseen;
    default: return other;
    }
}

// The two characters form one hexadecimal byte: "42" is 0x42 and gives mark 9, while unlisted
// values give no mark.
int CMapModel::KindFromDigits(char high, char low)
{
    switch (HexDigitValue(high) * 16 + HexDigitValue(low)) {
    case 0x20:
    case 0x21: return 8;
    case 0x42: return 9;
    case 0x70: return 10;
    default: return 0;
    }
}

// Any other character keeps the previous direction.
void CMapModel::ReadFacing(char c)
{
    switch (c) {
    case 'N': m_facing = 0; break;
    case 'E': m_facing = 1; break;
    case 'S': m_facing = 2; break;
    case 'W': m_facing = 3; break;
    default: break;
    }
}

// Labels are placed in pixels, 32 to a cell: column 2, row 3 gives (80, 112) for slot 0. Slot 1 is
// moved by 16 both ways to (96, 128), so two names in one cell do not start at the same point.
// Empty names and names beyond kNames are dropped.
void CMapModel::AddName(const QByteArray& name, int column, int row, int slot)
{
    if (name.isEmpty() || int(m_names.size()) >= kNames)
        return;
    const int shift = slot == 1 ? 16 : 0;
    m_names.push_back({name, 32 * column + 16 + shift, 32 * row + 16 + shift});
}

// Resetting the count is enough to remove figures, as the slots are overwritten when new ones are
// read.
void CMapModel::ClearFigureCounts()
{
    for (auto& row : m_cells)
        for (Cell& cell : row)
            cell.count = 0;
}

// The first name's picture unless that is the default picture, then the second's.
int CMapModel::PictureFor(const QByteArray& first, const QByteArray& second)
{
    // DefaultIndex must be read after FindPicture, because that call may itself load the default
    // picture or reset its index.
    const int picture = m_pictures.FindPicture(first);
    return picture == m_pictures.DefaultIndex() ? m_pictures.FindPicture(second) : picture;
}

// A non-zero selector tries the sprite's alias, then the plain sprite name. Otherwise the order is
// the name's alias, the sprite's alias, then the plain name, moving on whenever the result is the
// default picture.
int CMapModel::PictureFor57(const CMapFigure& figure)
{
    if (figure.pictureSelector != 0)
        return PictureFor(m_aliases.Translate(figure.sprite), figure.sprite);
    const int picture = m_pictures.FindPicture(m_aliases.Translate(figure.name));
    if (picture != m_pictures.DefaultIndex())
        return picture;
    return PictureFor(m_aliases.Translate(figure.sprite), figure.name);
}

bool CMapModel::MapLine(QByteArrayView line)
{
    switch (At(line, 5)) {
    case 'M': {
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                Cell& cell = m_cells[row][column];
                // Each cell takes two bytes and each row ten. Row 2, column 3 gives 26, so its
                // code is at 44, its item flag at 94 and its mark flag at 95.
                const int at = 10 * row + 2 * column;
                cell.code = CellCode(At(line, 18 + at));
                cell.item = At(line, 68 + at) == '.' ? 1 : 0;
                cell.mark = At(line, 69 + at) == '-' ? 1 : 0;
                cell.count = 0;
            }
        }
        ReadFacing(At(line, 7));
        m_names.clear();
        // The player always stands at row 3, column 2 in this form and takes slot 0, so a figure
        // line for that cell goes to slot 1. The kind is not touched here, which lets a condition
        // set earlier survive a new layout.
        Cell& home = m_cells[3][2];
        CMapFigure& player = home.figures[0];
        player.x = 2;
        player.y = 3;
        player.picture = m_player.picture;
        player.large = 0;
        player.facing = 0;
        player.name.clear();
        player.sprite = m_player.name;
        home.count = 1;
        return false;
    }
    case 'C': {
        const int column = At(line, 9) - '0';
        const int row = At(line, 11) - '0';
        // A missing digit reads as a blank and gives -16, so this check also stops short lines
        // before the array is indexed.
        if (!InGrid(column, row))
            return false;
        Cell& cell = m_cells[row][column];
        if (cell.count >= kFigures)
            return false;
        const int slot = cell.count;
        CMapFigure& figure = cell.figures[slot];
        figure.x = column;
        figure.y = row;
        figure.name = Field(line, 15, 31);
        AddName(figure.name, column, row, slot);
        figure.sprite = Field(line, 50, 15);
        // A non-zero selector looks the picture up by sprite, zero by name; the aliased form is
        // tried first in both cases.
        figure.picture = SelectorOf(At(line, 68), At(line, 69)) != 0
            ? PictureFor(m_aliases.Translate(figure.sprite), figure.sprite)
            : PictureFor(m_aliases.Translate(figure.name), figure.name);
        figure.large = At(line, 66) == '*' ? 1 : 0;
        figure.kind = KindFromDigits(At(line, 47), At(line, 48));
        if (const int facing = FacingOf(At(line, 13)); facing >= 0)
            figure.facing = facing;
        // The slot is counted only once it is filled, and a cell that is already full ignores
        // further figures.
        ++cell.count;
        return false;
    }
    case '.':
        m_mapMode = 40;
        m_gridSize = 5;
        return true;
    default: return false;
    }
}

bool CMapModel::Map57Line(QByteArrayView line)
{
    // Every line of this form withdraws completeness until the next "." line restores it, so a
    // half-read update is not taken as finished.
    m_complete = false;
    switch (At(line, 5)) {
    case 'M':
        // Mode 55 records that a layout line has come and the old figures are still in place. It
        // is set even when "-" leaves the cells unchanged.
        m_mapMode = 55;
        if (At(line, 7) == '-')
            return false;
        for (int row = 0; row < kSize; ++row) {
            for (int column = 0; column < kSize; ++column) {
                const qsizetype i = 2 * (kSize * row + column);
                // Cells beyond the end of a short line keep their earlier contents.
                if (19 + i >= line.size())
                    continue;
                Cell& cell = m_cells[row][column];
                // The second byte packs both flags: 0x38 has bit 3 set, giving mark 1, and bits
                // 4-6 give item 3. Row 0, column 3 has its code at 24 and this byte at 25.
                const auto flags = static_cast<unsigned char>(line[19 + i]);
                cell.code = CellCode(line[18 + i]);
                cell.mark = (flags >> 3) & 1;
                cell.item = (flags >> 4) & 7;
            }
        }
        ReadFacing(At(line, 7));
        m_names.clear();
        return false;
    case 'O':
    case 'W':
        if (At(line, 7) == '-')
            return false;
        // Only the first figure line after a layout clears the counts; the mode then becomes 57,
        // so the following lines add to the same set. A "-" line returns before this and keeps the
        // old figures.
        if (m_mapMode == 55)
            ClearFigureCounts();
        m_mapMode = 57;
        if (At(line, 5) == 'O') {
            ReadFigure57(line, 0);
        } else {
            ReadFigure57(line, 1);
            ReadFigure57(line, 2);
        }
        return false;
    case '.':
        m_mapMode = 57;
        m_complete = true;
        m_gridSize = 7;
        return true;
    default: return false;
    }
}

// The second record of a "W" line lies 68 bytes after the first, so one set of columns serves
// both. The value of which, 0 for a single figure and 1 or 2 for a pair, also decides the
// horizontal position.
void CMapModel::ReadFigure57(QByteArrayView line, int which)
{
    const qsizetype b = which == 2 ? 68 : 0;
    const int column = At(line, b + 13) - '0';
    const int row = At(line, b + 15) - '0';
    if (!InGrid(column, row))
        return;
    Cell& cell = m_cells[row][column];
    if (cell.count >= kFigures)
        return;
    const int slot = cell.count;
    CMapFigure& figure = cell.figures[slot];
    figure.large = At(line, b + 70) == '*' ? 1 : 0;
    // In column 3 a single figure starts at 130, the pair at 122 and 138; a large one starts at
    // 122 whatever its place in the pair.
    const int offset = figure.large || which == 1 ? 26 : which == 2 ? 42 : 34;
    figure.x = 32 * column + offset;
    figure.y = 32 * row + 58;
    figure.name = Field(line, b + 19, 31);
    AddName(figure.name, column, row, slot);
    figure.sprite = Field(line, b + 54, 15);
    figure.pictureSelector = SelectorOf(At(line, b + 72), At(line, b + 73));
    // The sprite, name and selector must be filled in before this, as PictureFor57 reads them from
    // the figure.
    figure.picture = PictureFor57(figure);
    figure.kind = KindFromDigits(At(line, b + 51), At(line, b + 52));
    if (const int facing = FacingOf(At(line, b + 17)); facing >= 0)
        figure.facing = facing;
    ++cell.count;
}

// The name starts after six bytes of prefix. Its picture is looked up once here, and MapLine
// copies it into the player's figure at the next layout line.
void CMapModel::SetPlayerName(QByteArrayView line)
{
    m_player.name = line.size() > 6 ? line.sliced(6).toByteArray() : QByteArray();
    m_player.picture = m_pictures.FindPicture(m_aliases.Translate(m_player.name));
}

void CMapModel::SetPlayerCondition(QByteArrayView line)
{
    int condition = 0;
    // Positions 6 to 11 stand for conditions 1 to 6 and the last star wins: stars at 7 and 10 give
    // 5, no star gives 0.
    for (int p = 6; p <= 11; ++p) {
        if (At(line, p) == '*')
            condition = p - 5;
    }
    m_cells[3][2].figures[0].kind = condition;
}

void CMapModel::ClearPlayerCondition() { m_cells[3][2].figures[0].kind = 0; }

// The text is copied, so the caller's buffer need not outlive the call.
void CMapModel::SetCaption(QByteArrayView text) { m_caption = text.toByteArray(); }
