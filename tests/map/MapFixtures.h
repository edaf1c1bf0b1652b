#pragma once
// Builders for map lines and synthetic pictures shared by the map tests.

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>

#include <initializer_list>
#include <utility>

namespace MapFixtures {

// A line of `size` blanks with the given texts written at their byte positions.
inline QByteArray Line(int size, std::initializer_list<std::pair<int, QByteArray>> fields)
{
    QByteArray line(size, ' ');
    for (const auto& [pos, text] : fields)
        line.replace(pos, text.size(), text);
    return line;
}

// "#map M": rows of five map characters, with item ('.') and mark ('-') flag strings per row.
inline QByteArray Map5Cells(char facing, const QList<QByteArray>& rows, const QList<QByteArray>& flags = {})
{
    QByteArray line = Line(118, {{0, "#map M"}, {7, QByteArray(1, facing)}});
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            line[18 + 10 * r + 2 * c] = rows[r][c];
    for (int r = 0; r < flags.size(); ++r)
        for (int c = 0; c < flags[r].size() && c < 10; ++c)
            line[68 + 10 * r + c] = flags[r][c];
    return line;
}

// "#map C" record.
inline QByteArray Map5Figure(int column, int row, char facing, const QByteArray& name, const QByteArray& kind = "00",
                             const QByteArray& sprite = {}, bool large = false, const QByteArray& selector = "00")
{
    return Line(70,
                {{0, "#map C"},
                 {9, QByteArray::number(column)},
                 {11, QByteArray::number(row)},
                 {13, QByteArray(1, facing)},
                 {15, name},
                 {47, kind},
                 {50, sprite},
                 {66, large ? "*" : " "},
                 {68, selector}});
}

// "#m57 M": rows of seven map characters; flags gives the flag byte of a cell, default 0x01 (no
// item, no mark).
inline QByteArray Map7Cells(char facing, const QList<QByteArray>& rows,
                            const QList<std::pair<QPoint, char>>& flags = {})
{
    QByteArray line = Line(116, {{0, "#m57 M"}, {7, QByteArray(1, facing)}});
    for (int i = 19; i < 116; i += 2)
        line[i] = '\x01';
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            line[18 + 2 * (7 * r + c)] = rows[r][c];
    for (const auto& [cell, flag] : flags)
        line[19 + 2 * (7 * cell.y() + cell.x())] = flag;
    return line;
}

// One figure record of "#m57" at base b (0 for "O" and the first of "W", 68 for the second).
inline void PutFigure57(QByteArray& line, int b, int column, int row, char facing, const QByteArray& name,
                        const QByteArray& kind, const QByteArray& sprite, bool large, const QByteArray& selector)
{
    line.replace(b + 13, 1, QByteArray::number(column));
    line.replace(b + 15, 1, QByteArray::number(row));
    line[b + 17] = facing;
    line.replace(b + 19, name.size(), name);
    line.replace(b + 51, 2, kind);
    line.replace(b + 54, sprite.size(), sprite);
    line[b + 70] = large ? '*' : ' ';
    line.replace(b + 72, 2, selector);
}

inline QByteArray Map7One(int column, int row, char facing, const QByteArray& name, const QByteArray& kind = "00",
                          const QByteArray& sprite = {}, bool large = false, const QByteArray& selector = "00")
{
    QByteArray line = Line(74, {{0, "#m57 O"}, {7, "1"}});
    PutFigure57(line, 0, column, row, facing, name, kind, sprite, large, selector);
    return line;
}

inline QByteArray Map7Two(int column, int row, const QByteArray& first, const QByteArray& second)
{
    QByteArray line = Line(142, {{0, "#m57 W"}, {7, "2"}});
    PutFigure57(line, 0, column, row, 'F', first, "00", {}, false, "00");
    PutFigure57(line, 68, column, row, 'F', second, "00", {}, false, "00");
    return line;
}

// A colour told apart by the 16 x 16 block (bx, by) of a synthetic picture and the picture's tag.
inline QRgb BlockColour(int bx, int by, int tag = 0)
{
    return qRgb((bx * 5 + tag * 97) % 256, (by * 41 + tag * 13) % 256, 60 + tag * 30 % 190);
}

inline QRgb SkyColour(int minute) { return qRgb(minute & 0xff, 10 + 40 * (minute >> 8), 3); }

// Every 16 x 16 block its own colour; with a white right half for tile-sheet silhouettes.
inline QImage BlockPicture(int width, int height, int tag, bool whiteRightHalf = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           whiteRightHalf && x >= width / 2 ? qRgb(255, 255, 255) : BlockColour(x / 16, y / 16, tag));
    return image;
}

// A character picture (96 x 128) saved as <folder>/<name>.bmp, tagged so pictures differ.
inline void WriteCharacter(const QString& folder, const QString& name, int tag)
{
    QDir().mkpath(folder);
    BlockPicture(96, 128, tag).save(QDir(folder).filePath(name + QStringLiteral(".bmp")), "BMP");
}

// A tile sheet as the map expects it: pictures left, silhouettes right; the top 16 rows of every
// tile are transparent (white picture, black silhouette), everything else opaque in block colours.
inline QImage TileSheet(int width = 1024, int height = 96)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool top = y % 48 < 16;
            const bool silhouette = x >= 512;
            image.setPixel(x, y,
                           silhouette ? (top ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                                      : (top ? qRgb(255, 255, 255) : BlockColour(x / 16, y / 16)));
        }
    }
    return image;
}

// The tile sheet's colour at a source position (below the transparent top band of its tile).
inline QRgb Sheet(int x, int y) { return BlockColour(x / 16, y / 16); }

// The sky strip: one colour per minute of the day.
inline QImage SkyStrip()
{
    QImage image(1440, 265, QImage::Format_RGB32);
    for (int m = 0; m < 1440; ++m)
        for (int y = 0; y < 265; ++y)
            image.setPixel(m, y, SkyColour(m));
    return image;
}

}  // namespace MapFixtures
