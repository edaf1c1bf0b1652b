#pragma once

#include <QByteArray>
#include <QImage>

#include <array>

class CDrawBitmap;

// The 15 x 15 overview of the surroundings sent as "#ex-eagleeye" rows, drawn in miniature on
// the parchment.
class CSurroundMap
{
public:
    static constexpr int kColumns = 15;
    static constexpr int kRows = 16;  // the sixteenth row is stored but never shown
    static constexpr int kShownRows = 15;
    static constexpr int kUnseen = 31;
    static constexpr int kExclamation = 23;
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 280;

    CSurroundMap();

    // "M 14 " + two-digit row + separator + up to 15 pairs (map character, flag byte).
    void AddRow(QByteArrayView text);
    int Cell(int column, int row) const { return m_cells[column][row]; }

    // The whole picture: parchment, miniatures, and the title (already converted for drawing).
    QImage Draw(const CDrawBitmap& parchment, const CDrawBitmap& miniatures, const QString& title) const;

private:
    std::array<std::array<int, kRows>, kColumns> m_cells;  // [column][row]
};
