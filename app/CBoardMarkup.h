#pragma once
// Turns one line of the board editor into a text line with inline markup: before each character, a
// tag for every attribute (face, effects, height, colour) that differs from the character before it;
// every line starts again from the editor's default format.
#include <QByteArray>
#include <QColor>
#include <QTextCharFormat>

#include <functional>

class QTextBlock;

class CBoardMarkup
{
public:
    // The name of a colour in the colour table, "." when it has none.
    using ColourNamer = std::function<QByteArray(const QColor&)>;

    CBoardMarkup(const QTextCharFormat& defaultFormat, ColourNamer colourName);

    // The editor's default: "ＭＳ ゴシック", 10 points, black, no effects.
    static QTextCharFormat DefaultFormat();

    QByteArray ConvertLine(const QTextBlock& block) const;

private:
    struct Attributes
    {
        QString face;
        bool bold = false;
        bool italic = false;
        bool strike = false;
        bool underline = false;
        int twips = 0;
        QRgb colour = 0;

        bool SameEffects(const Attributes& o) const
        {
            return bold == o.bold && italic == o.italic && strike == o.strike && underline == o.underline;
        }
        bool NoEffects() const { return !bold && !italic && !strike && !underline; }
    };

    static Attributes Of(const QTextCharFormat& format, const Attributes& fallback);
    QByteArray TagsFor(const Attributes& now, const Attributes& before) const;

    Attributes m_default;
    ColourNamer m_colourName;
};
