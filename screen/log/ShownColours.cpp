#include "ShownColours.h"
#include "ReadableColour.h"

bool ShownColours::Prepare(const QColor& background, const QColor& text, bool asked)
{
    if (!m_prepared || background.rgb() != m_background || text.rgb() != m_text) {
        m_prepared = true;
        m_background = background.rgb();
        m_text = text.rgb();
        m_dark = ReadableColour::IsDark(background);
        m_shown.clear();
    }
    return asked || m_dark;
}

QRgb ShownColours::Shown(QRgb asSent)
{
    const auto known = m_shown.constFind(asSent);
    if (known != m_shown.cend())
        return *known;
    // Black is the markup's base colour ("color=." reads as black): it follows the palette's text.
    const QColor background = QColor::fromRgb(m_background);
    QColor shown = QColor::fromRgb(asSent) == Qt::black ? QColor::fromRgb(m_text) : QColor::fromRgb(asSent);
    if (ReadableColour::Contrast(shown, background) < ReadableColour::kMinimumContrast)
        shown = ReadableColour::Readable(shown, background, ReadableColour::kShownContrast);
    if (m_shown.size() >= kMaxColours)
        m_shown.clear();
    m_shown.insert(asSent, shown.rgb());
    return shown.rgb();
}
