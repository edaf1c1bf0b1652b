/*
 * Collects the rows of the surroundings into a grid of miniature numbers and paints that grid with
 * a title. Rows may come in any order, and a malformed one is ignored.
 */
#include "CSurroundMap.h"

#include "CDrawBitmap.h"
#include "CMapModel.h"

#include <QFont>
#include <QPainter>

CSurroundMap::CSurroundMap()
{
    for (auto& column : m_cells)
        column.fill(kUnseen);
}

void CSurroundMap::AddRow(QByteArrayView text)
{
    if (!text.startsWith("M 14 ") || text.size() < 7)
        return;
    const char tens = text[5], ones = text[6];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return;
    const int row = 10 * (tens - '0') + (ones - '0');
    if (row >= kRows)
        return;
    for (int column = 0; column < kColumns; ++column) {
        // Column 0 is read from bytes 8 and 9, column 14 from 36 and 37. A short row leaves its
        // remaining cells unchanged.
        const qsizetype at = 8 + 2 * column;
        if (at + 1 >= text.size())
            break;
        // An 'X' flag overrides the terrain, and a character outside the table becomes unseen.
        m_cells[column][row] = text[at + 1] == 'X' ? kExclamation : CMapModel::CellCode(text[at], kUnseen);
    }
}

QImage CSurroundMap::Draw(const CDrawBitmap& parchment, const CDrawBitmap& miniatures, const QString& title) const
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    parchment.Draw(image, 0, 0);
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kShownRows; ++row) {
            const int value = m_cells[column][row];
            // Unseen cells are left out so the parchment shows through.
            if (value != kUnseen)
                miniatures.DrawPart(image, 40 + 16 * column, 14 + 16 * row, 16, 16, 16 * value, 0);
        }
    }
    QPainter painter(&image);
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    painter.setFont(font);
    const int ascent = painter.fontMetrics().ascent();
    // The light copy, one pixel right and down, goes under the black title.
    painter.setPen(QColor(248, 248, 248));
    painter.drawText(9, 9 + ascent, title);
    painter.setPen(Qt::black);
    painter.drawText(8, 8 + ascent, title);
    return image;
}
