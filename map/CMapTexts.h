#pragma once

#include "CDrawBitmap.h"

#include <QByteArray>
#include <QFont>
#include <QHash>

// The map's texts, rendered once per distinct text into small teal-backed pictures and then drawn
// like any other picture. The fonts are not antialiased, so a stamp gives exactly the pixels a
// direct text draw would.
class CMapTexts
{
public:
    static constexpr int kLegendWidth = 64;
    static constexpr int kFixedPitchByte = 8;  // width of a byte in the stock fixed-pitch font

    CMapTexts();

    // The first four bytes of a figure's name: dark text with a light edge, drawn at the label's point.
    const CDrawBitmap& Label(const QByteArray& name);
    // A legend entry: the black 64 x 16 box from row 1, the name in white from row 0, shortened to fit
    // (at most 8 bytes).
    const CDrawBitmap& Legend(const QByteArray& name);
    // The caption: black shadow at (1, 1), grey text at (0, 0); the text is one pixel smaller than
    // the stamp each way.
    const CDrawBitmap& Caption(const QByteArray& caption);

private:
    using Cache = QHash<QByteArray, CDrawBitmap>;
    static CDrawBitmap& Slot(Cache& cache, const QByteArray& key, bool* fresh);

    QFont m_legendFont;
    QFont m_labelFont;
    QFont m_captionFont;
    Cache m_labels;
    Cache m_legends;
    Cache m_captions;
};
