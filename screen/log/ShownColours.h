#pragma once
// The colours of server text as the log shows them (ReadableColour against the log's palette),
// worked out once per colour while the palette stays the same: a flood repeats a handful of colours.
#include <QColor>
#include <QHash>

class ShownColours
{
public:
    // For the palette in use; false when colours are shown as sent (a light background, not asked).
    bool Prepare(const QColor& background, const QColor& text, bool asked);
    // A colour as sent, as it is shown.
    QRgb Shown(QRgb asSent);

private:
    // Colours a server may send are few; past this many the cache starts over.
    static constexpr qsizetype kMaxColours = 4096;

    QRgb m_background = 0;
    QRgb m_text = 0;
    bool m_prepared = false;
    bool m_dark = false;
    QHash<QRgb, QRgb> m_shown;
};
