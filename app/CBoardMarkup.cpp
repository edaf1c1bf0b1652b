#include "CBoardMarkup.h"

#include "core/Sjis.h"

#include <QTextBlock>

#include <cmath>

CBoardMarkup::CBoardMarkup(const QTextCharFormat& defaultFormat, ColourNamer colourName)
    : m_default(Of(defaultFormat, Attributes()))
    , m_colourName(std::move(colourName))
{
}

QTextCharFormat CBoardMarkup::DefaultFormat()
{
    // The board editor takes the first family of this format without checking the list, so a face
    // must remain set here.
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("ＭＳ ゴシック")});
    format.setFontFixedPitch(true);
    format.setFontStyleHint(QFont::TypeWriter);
    format.setFontPointSize(10);
    format.setForeground(QColor(0, 0, 0));
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

CBoardMarkup::Attributes CBoardMarkup::Of(const QTextCharFormat& format, const Attributes& fallback)
{
    // Attributes the character does not set are those of the field's default format.
    Attributes a = fallback;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        a.face = families.constFirst();
    if (format.hasProperty(QTextFormat::FontWeight))
        a.bold = format.fontWeight() >= QFont::Bold;
    if (format.hasProperty(QTextFormat::FontItalic))
        a.italic = format.fontItalic();
    if (format.hasProperty(QTextFormat::FontStrikeOut))
        a.strike = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline))
        a.underline = format.fontUnderline();
    // Twips are twentieths of a point, so 10 points give 200 and heights compare as whole numbers.
    if (format.hasProperty(QTextFormat::FontPointSize))
        a.twips = static_cast<int>(std::lround(format.fontPointSize() * 20));
    // rgb() drops alpha, so transparency alone causes no colour tag.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        a.colour = format.foreground().color().rgb();
    return a;
}

QByteArray CBoardMarkup::TagsFor(const Attributes& now, const Attributes& before) const
{
    QByteArray tags;
    if (now.face != before.face)
        tags += now.face == m_default.face ? QByteArray("/*font=.*/") : "/*font=" + Sjis::fromUnicode(now.face) + "*/";
    if (!now.SameEffects(before)) {
        // Going from bold to plain gives the reset tag; going from bold to bold and italic gives
        // only the italic tag.
        if (now.SameEffects(m_default) || now.NoEffects()) {
            tags += "/*style=.*/";
        } else {
            // Only the effects switched on are named; one switched off alone says nothing.
            if (now.bold && !before.bold)
                tags += "/*style=bold*/";
            if (now.italic && !before.italic)
                tags += "/*style=italic*/";
            if (now.strike && !before.strike)
                tags += "/*style=strike*/";
            if (now.underline && !before.underline)
                tags += "/*style=under*/";
        }
    }
    // With a default of 200, 24 points are 480 and give the large tag, 8 points are 160 and give
    // the small one.
    if (now.twips != before.twips) {
        if (now.twips == m_default.twips)
            tags += "/*size=.*/";
        else
            tags += now.twips > m_default.twips ? "/*size=large*/" : "/*size=small*/";
    }
    if (now.colour != before.colour) {
        tags += now.colour == m_default.colour ? QByteArray("/*color=.*/")
                                               : "/*color=" + m_colourName(QColor::fromRgb(now.colour)) + "*/";
    }
    return tags;
}

QByteArray CBoardMarkup::ConvertLine(const QTextBlock& block) const
{
    // Characters of one fragment share their format, so only its first character can need tags.
    QByteArray line;
    // A plain "a" followed by a bold "b" becomes the a, the bold tag, then the b; an empty block
    // gives an empty line.
    Attributes before = m_default;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const Attributes now = Of(fragment.charFormat(), m_default);
        line += TagsFor(now, before);
        line += Sjis::fromUnicode(fragment.text());
        before = now;
    }
    return line;
}
