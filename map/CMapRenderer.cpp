/*
 * Composes the map picture back to front from the model's cells. The sky goes down first, then one
 * pass lays the ground of the whole grid and a second adds the objects, items, marks and figures
 * of each square; frame, legend, compass, sun or moon and caption come last. The map mode picks
 * the grid size and how figures are placed, and the parity of the shared tick picks the animation
 * phase. Drawing reads the model but does not change it.
 */
#include "CMapRenderer.h"

#include "CCharaCache.h"
#include "CMapModel.h"
#include "CMapPictures.h"

#include <cstdlib>

namespace {

constexpr QRgb kEdgeGrey = 0xff404040;
constexpr QRgb kBlack = 0xff000000;

// Squares are 32 pixels wide and start at x = 26, so column 6 begins at 218.
int X0(int column) { return 26 + 32 * column; }
int Y0(int row) { return 64 + 32 * row; }

bool IsOpenGround(int code) { return code >= 0 && code <= 2; }

// Tells whether a neighbour above or to the left darkens a square. Code 5 does so only on a square
// of code 4.
bool CastsShadow(int neighbour, int code)
{
    switch (neighbour) {
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13: return true;
    case 5: return code == 4;
    default: return false;
    }
}

void FillRect(QImage& target, int x, int y, int width, int height, QRgb colour)
{
    // Clipping comes first because the loop writes straight into the scan lines. With no overlap
    // the rectangle is empty, its bottom lies above its top, and nothing is written.
    const QRect area = QRect(x, y, width, height).intersected(target.rect());
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(row));
        std::fill(line + area.left(), line + area.right() + 1, colour);
    }
}

// A one-pixel line that inverts the colours it crosses (a white pen in exclusive-or mode); like a
// pen line, it stops just before its end point.
void XorLine(QImage& target, int x1, int y1, int x2, int y2)
{
    // Bresenham's line with dy kept negative, so one error term serves every direction.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    while (x1 != x2 || y1 != y2) {
        // Points outside the picture are skipped but the walk goes on, so a line that comes back
        // inside is still drawn.
        if (target.rect().contains(x1, y1)) {
            auto* pixel = reinterpret_cast<QRgb*>(target.scanLine(y1)) + x1;
            *pixel ^= 0x00ffffff;
        }
        // Both tests use the error from before this step; when both pass, the line moves
        // diagonally.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

}  // namespace

CMapRenderer::CMapRenderer(const CMapModel& model, const CCharaCache& characters, const CMapPictures& pictures)
    : m_model(model)
    , m_characters(characters)
    , m_pictures(pictures)
{
}

int CMapRenderer::CodeAt(int column, int row) const { return m_model.CellAt(column, row).code; }

bool CMapRenderer::DrawMap(QImage& target, QTime now, bool nameLabels)
{
    // FillRect and XorLine treat scan lines as 32-bit QRgb values, which another pixel format
    // would not allow.
    if (target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_RGB32);
    const int size = m_model.MapMode() >= 55 ? 7 : 5;

    DrawSky(target, now);

    // All ground is laid before any object: tiles are 48 pixels high and start 16 above their
    // square, so in a single pass the ground of the next row would paint over objects already
    // drawn.
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const int code = CodeAt(column, row);
            const int x0 = X0(column), y0 = Y0(row);
            switch (code) {
            case 0:
            case 1:
            case 2:
            case 5:
            case 17: DrawTile(target, code, x0, y0 - 16); break;
            // These codes get tile 1 as their ground here and their own tile in the object pass.
            case 3:
            case 6: DrawTile(target, 1, x0, y0 - 16); break;
            case 4: DrawJoinedSurface(target, column, row, size); break;
            // This continues the column loop, so the remaining codes also skip the shadow strips;
            // 14 and 15 draw theirs in DrawObjects.
            default: continue;
            }
            DrawShadowStrips(target, column, row);
        }
    }
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            DrawObjects(target, column, row, size, nameLabels);

    m_pictures.frame.DrawTransparent(target, 0, 0);
    DrawLegend(target);
    m_pictures.compass.DrawPartTransparent(target, 8, 46, 24, 24, 24 * m_model.Facing(), 0);
    // Day runs from 8:00 to 17:59, as only the hour is compared.
    const bool day = now.hour() >= 8 && now.hour() <= 17;
    m_pictures.sunMoon.DrawPartTransparent(target, 274, 252, 34, 36, day ? 0 : 34, 0);
    if (m_model.MapMode() == 57)
        DrawCaption(target);
    return m_model.IsComplete();
}

void CMapRenderer::DrawSky(QImage& target, QTime now) const
{
    // The sky picture is scrolled one pixel a minute, 1440 for a day. From minute 1115 on, the
    // 325-pixel window would pass its end (1115 + 325 = 1440), so the rest is taken from its
    // start: at 20:00, minute 1200, 240 pixels come from x = 1200 and 85 from x = 0.
    const int minute = 60 * now.hour() + now.minute();
    const CDrawBitmap& sky = m_pictures.sky;
    if (minute < 1115) {
        sky.DrawPart(target, 0, 38, kWidth, 267, minute, 0);
    } else {
        sky.DrawPart(target, 0, 38, 1440 - minute, 267, minute, 0);
        sky.DrawPart(target, 1440 - minute, 38, minute - 1115, 267, 0, 0);
    }
}

void CMapRenderer::DrawTile(QImage& target, int tile, int x, int y) const
{
    // The sheet holds 16 tiles a row, with the second source of the masked draw 512 pixels to the
    // right. Tile 21 is read at (160, 48) and (672, 48).
    const int sx = 32 * (tile % 16), sy = 48 * (tile / 16);
    m_pictures.tileSheet.DrawPartMasked(target, x, y, 32, 48, sx, sy, sx + 512, sy);
}

// Draws a square of code 4 as four 16-pixel quarters, each chosen by the neighbours at its own
// corner, so that the surface joins up with like squares and gets an edge towards others.
void CMapRenderer::DrawJoinedSurface(QImage& target, int column, int row, int size) const
{
    // Squares beyond the grid, unseen ones and codes 4 and 5 count as the same surface, so no edge
    // is drawn towards them.
    const auto differs = [&](int c, int r) {
        if (c < 0 || c >= size || r < 0 || r >= size)
            return false;
        const int code = CodeAt(c, r);
        return code != 4 && code != 5 && code != CMapModel::kUnseen;
    };
    const int t = tick % 2;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            // The top left quarter looks at the squares to the left, above and diagonally between
            // them.
            const int nc = column + (dx ? 1 : -1), nr = row + (dy ? 1 : -1);
            const bool h = differs(nc, row), v = differs(column, nr), d = differs(nc, nr);
            int sx, sy;
            // With no differing neighbour the quarter comes from the lower 32 rows of tile 4, or
            // of tile 27 in the second phase.
            if (!h && !v && !d) {
                sx = 128 + 16 * dx + 224 * t;
                sy = 16 + 16 * dy + 48 * t;
            } else {
                if (h && v) {
                    sx = dx ? 272 : 256;
                    sy = dy ? 80 : 64;
                } else if (h) {
                    sx = dx ? 240 : 224;
                    sy = 64;
                } else if (v) {
                    sx = dy ? 240 : 224;
                    sy = 80;
                } else {
                    // Reached only when the diagonal square alone differs; a differing side takes
                    // precedence over it.
                    sx = dx ? 288 : 304;
                    sy = dy ? 64 : 80;
                }
                // The edge pieces of the second phase lie 160 pixels to the right of the first.
                sx += 160 * t;
            }
            m_pictures.tileSheet.DrawPart(target, X0(column) + 16 * dx, Y0(row) + 16 * dy, 16, 16, sx, sy);
        }
    }
}

// Lays an 8-pixel strip along the top and left sides, and a corner piece for the diagonal
// neighbour. The square's own tile must already be there, or it would cover them.
void CMapRenderer::DrawShadowStrips(QImage& target, int column, int row) const
{
    const int code = CodeAt(column, row);
    const int x0 = X0(column), y0 = Y0(row);
    const CDrawBitmap& sheet = m_pictures.tileSheet;
    if (row > 0 && CastsShadow(CodeAt(column, row - 1), code))
        sheet.DrawPartMasked(target, x0, y0, 32, 8, 320, 64, 832, 64);
    if (column > 0 && CastsShadow(CodeAt(column - 1, row), code))
        sheet.DrawPartMasked(target, x0, y0, 8, 32, 320, 64, 832, 64);
    if (row > 0 && column > 0 && CastsShadow(CodeAt(column - 1, row - 1), code))
        sheet.DrawPartMasked(target, x0, y0, 8, 8, 320, 64, 832, 64);
}

// Stacks one square from the bottom up: terrain, outer rim, item, mark, figures. Squares are
// visited row by row, so what stands further down overlaps what is behind it.
void CMapRenderer::DrawObjects(QImage& target, int column, int row, int size, bool nameLabels)
{
    const CMapModel::Cell& cell = m_model.CellAt(column, row);
    const int code = cell.code;
    const int x0 = X0(column), y0 = Y0(row);
    const bool fiveByFive = m_model.MapMode() == 40;
    // The top row and the last column have no square to the north or east. They keep -1, which
    // equals no code and is not open ground.
    const bool inner = row > 0 && column < size - 1;
    const int north = inner ? CodeAt(column, row - 1) : -1;
    const int northEast = inner ? CodeAt(column + 1, row - 1) : -1;
    const int east = inner ? CodeAt(column + 1, row) : -1;
    int raise = 0;

    switch (code) {
    case 0:
    case 1:
    case 2:
        // An extra tile 3, moved 16 pixels right and up, closes the gap at the corner where four
        // squares meet. It needs code 3 on at least three of them, and open ground or code 3 on
        // the fourth; here this square is the open one.
        if (inner && north == 3 && northEast == 3 && east == 3)
            DrawTile(target, 3, x0 + 16, y0 - 32);
        break;
    case 3:
        if (inner
            && ((north == 3 && northEast == 3 && (east == 3 || IsOpenGround(east)))
                || (east == 3 && northEast == 3 && IsOpenGround(north))
                || (east == 3 && north == 3 && IsOpenGround(northEast))))
            DrawTile(target, 3, x0 + 16, y0 - 32);
        DrawTile(target, 3, x0, y0 - 16);
        break;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 16: DrawTile(target, code, x0, y0 - 16); break;
    case 14:
        // In mode 40 an item replaces the tile, as tile 21 further down. Otherwise the tile is
        // drawn and an item taken from the items picture is lifted 12 pixels.
        if (!(cell.item > 0 && fiveByFive)) {
            DrawTile(target, 14, x0, y0 - 16);
            raise = 12;
        }
        DrawShadowStrips(target, column, row);
        break;
    case 15:
        // With an item on it, tile 22 is drawn later in place of this tile, whatever the mode.
        if (cell.item == 0)
            DrawTile(target, 15, x0, y0 - 16);
        DrawShadowStrips(target, column, row);
        break;
    default: break;
    }

    if (code != CMapModel::kUnseen) {
        // The ground gets a rim 4 pixels deep where the grid ends or an unseen square follows,
        // below and to the right only.
        if (row == size - 1 || CodeAt(column, row + 1) == CMapModel::kUnseen) {
            FillRect(target, x0, y0 + 32, 32, 2, kEdgeGrey);
            FillRect(target, x0, y0 + 34, 32, 2, kBlack);
        }
        if (column == size - 1 || CodeAt(column + 1, row) == CMapModel::kUnseen) {
            FillRect(target, x0 + 32, y0, 2, 32, kEdgeGrey);
            FillRect(target, x0 + 34, y0, 2, 32, kBlack);
        }
    }

    // Items 8 and 9 have tiles of their own, and an occupied square of code 14 (mode 40 only) or
    // 15 is turned into one of them. Any other item is a plain tile 19 in mode 40 and its own
    // 32-pixel picture otherwise.
    const int item = code == 14 && cell.item > 0 && fiveByFive ? 8 : code == 15 && cell.item > 0 ? 9 : cell.item;
    if (item == 8)
        DrawTile(target, 21, x0, y0 - 16);
    else if (item == 9)
        DrawTile(target, 22, x0, y0 - 16);
    else if (item > 0 && fiveByFive)
        DrawTile(target, 19, x0, y0 - 16);
    else if (item > 0)
        m_pictures.items.DrawPartTransparent(target, x0, y0 - 4 - raise, 32, 32, 32 * item, 0);

    if (cell.mark > 0) {
        const bool onObject = code == 3 || (code >= 6 && code <= 13) || code == 15;
        DrawTile(target, onObject ? 20 : 18, x0, y0 - 16);
    }

    DrawFigures(target, column, row, nameLabels);
}

void CMapRenderer::DrawFigures(QImage& target, int column, int row, bool nameLabels)
{
    const CMapModel::Cell& cell = m_model.CellAt(column, row);
    const int t = tick % 2;
    // Adding row and column puts the balloons of adjoining squares in opposite phases.
    const int blink = 32 * ((tick + row + column) % 2);
    const bool pixelPlaced = m_model.MapMode() == 57;
    const int cx = 32 * column, cy = 32 * row;
    for (int k = 0; k < cell.count; ++k) {
        const CMapFigure& figure = cell.figures[k];
        const CNamedBitmap* picture = m_characters.Picture(figure.picture);
        // Without a picture the figure's balloon and label are left out too.
        if (!picture)
            continue;
        int x, y, bx, by;
        // In mode 57 the figure brings its own pixel position; in the others it is worked out from
        // the square.
        if (pixelPlaced) {
            x = figure.x;
            y = figure.y;
            bx = x;
            by = y - 24;
        } else {
            y = cy + 58;
            by = cy + 34;
            // A lone small figure is centred: 34 is 8 pixels in from the square's left edge at 26,
            // and the figure is 16 wide. A large one fills the width.
            if (figure.large || cell.count == 1) {
                x = figure.large ? cx + 26 : cx + 34;
                bx = cx + 26;
            } else if (k % 2 == 0) {
                // Several figures alternate between the left and right half, so a third one lands
                // on the first.
                x = cx + 26;
                bx = cx + 18;
            } else {
                x = cx + 42;
                bx = cx + 34;
            }
        }
        // Large figures read their two phases at x = 32 and 64, small ones at 0 and 16.
        if (figure.large)
            picture->DrawPartTransparent(target, x, y, 32, 32, 32 * (t + 1), 32 * figure.facing);
        else
            picture->DrawPartTransparent(target, x, y, 16, 32, 16 * t, 32 * figure.facing);
        // Kind 0 means no balloon, so kind 1 is the first column of the picture.
        if (figure.kind > 0)
            m_pictures.balloons.DrawPartTransparent(target, bx, by, 32, 32, 32 * (figure.kind - 1), blink);
        if (pixelPlaced && nameLabels && !figure.name.isEmpty()) {
            // Each further label moves 16 pixels right and 9 down, which keeps the labels of one
            // square apart.
            m_texts.Label(figure.name).DrawTransparent(target, X0(column) + 16 * k, Y0(row) + 10 + 9 * k);
        }
    }
}

void CMapRenderer::DrawLegend(QImage& target)
{
    // The legend starts at x = 192 beside a grid of 5 and at 256 beside one of 7.
    const int lx = 32 * (m_model.GridSize() + 1);
    int y = 46;
    for (const CMapModel::NameEntry& entry : m_model.Names()) {
        // Rows are 13 pixels apart from y = 46, so 15 names fit and the rest are dropped.
        if (y >= 241)
            break;
        m_texts.Legend(entry.name).DrawTransparent(target, lx, y);
        if (nameLine)
            XorLine(target, lx, y + 8, entry.x + 16, entry.y + 48);
        y += 13;
    }
}

void CMapRenderer::DrawCaption(QImage& target)
{
    if (m_model.Caption().isEmpty())
        return;
    const CDrawBitmap& caption = m_texts.Caption(m_model.Caption());
    // Centres the text in a 160 x 8 area at (82, 8). One pixel is taken off each size for the
    // shadow: a stamp 101 wide starts at 82 + 30 = 112.
    const int x = 82 + (160 - (caption.Width() - 1)) / 2;
    const int y = 8 + (8 - (caption.Height() - 1)) / 2;
    caption.DrawTransparent(target, x, y);
}
