#pragma once
// Dialog templates give positions in dialog units: a quarter of the dialog font's average character
// width across, an eighth of its height down.
#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);
    // Base units given directly (average character width, character height in pixels).
    CDialogUnits(int baseWidth, int baseHeight) : m_baseWidth(baseWidth), m_baseHeight(baseHeight) { }

    // The dialog font of the templates: "ＭＳ Ｐゴシック", 9 points.
    static QFont DialogFont();

    QRect Rect(int x, int y, int w, int h) const;
    QSize Size(int w, int h) const;
    // Places the widget at the template position.
    void Place(QWidget* widget, int x, int y, int w, int h) const;
    // These units with the base width raised as far as needed for `pixels` to fit in `templateWidth`
    // units: a font wider than the template's still shows every label whole, in the same layout.
    CDialogUnits WidenedToFit(int templateWidth, int pixels) const;

    int BaseWidth() const { return m_baseWidth; }
    int BaseHeight() const { return m_baseHeight; }

private:
    int m_baseWidth;
    int m_baseHeight;
};
