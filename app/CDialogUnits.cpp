/*
 * Converts dialog-template units to pixels from two base units, a font's average character width
 * and its height, rounding each conversion with MulDiv.
 */
#include "CDialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

namespace {

int MulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    // Rounded to nearest, halves away from zero.
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}

}

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string has 52 letters; dividing by 26, adding one and halving rounds the average, so an
    // advance of 338 gives 13 and then 7.
    m_baseWidth = (alphabet / 26 + 1) / 2;
    m_baseHeight = metrics.height();
}

QFont CDialogUnits::DialogFont()
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(9);
    return font;
}

QRect CDialogUnits::Rect(int x, int y, int w, int h) const
{
    return QRect(MulDiv(x, m_baseWidth, 4), MulDiv(y, m_baseHeight, 8), MulDiv(w, m_baseWidth, 4),
                 MulDiv(h, m_baseHeight, 8));
}

QSize CDialogUnits::Size(int w, int h) const { return Rect(0, 0, w, h).size(); }

void CDialogUnits::Place(QWidget* widget, int x, int y, int w, int h) const { widget->setGeometry(Rect(x, y, w, h)); }

CDialogUnits CDialogUnits::WidenedToFit(int templateWidth, int pixels) const
{
    // A width of zero stays zero at any base width, so the loop below would not end.
    if (templateWidth <= 0)
        return *this;
    int baseWidth = m_baseWidth;
    // 50 units at base width 6 are 75 pixels; to fit 80 the base rises to 7, giving 88.
    while (MulDiv(templateWidth, baseWidth, 4) < pixels)
        ++baseWidth;
    return CDialogUnits(baseWidth, m_baseHeight);
}
