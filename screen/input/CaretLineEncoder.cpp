/*
 * Walks the fragments of one text block and writes their text with the tags that lead from one
 * look to the next. LookOf reduces each fragment's format to the few values that can cause a tag,
 * and EncodeBlock compares them with those of the character before. The result is built as Unicode
 * and converted to Shift-JIS once at the end, so the unmappable characters of text and tags are
 * gathered in a single pass.
 */
#include "CaretLineEncoder.h"
#include "CColorList.h"
#include "MarkupFormat.h"

#include "core/Sjis.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>

#include <cstdlib>

namespace CaretLineEncoder {

namespace {

struct Effects
{
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool underline = false;
    bool operator==(const Effects&) const = default;
    bool None() const { return !bold && !italic && !strike && !underline; }
};

// The values are compared one by one, since each kind of change writes its own setting.
struct CharLook
{
    Effects effects;
    int twips = 0;
    QRgb colour = 0;
    QString face;
};

CharLook LookOf(const QTextCharFormat& format, const QString& defaultFace)
{
    CharLook look;
    // Weights between normal and bold count as bold too, since the markup knows only on and off.
    look.effects.bold = format.fontWeight() > QFont::Normal;
    look.effects.italic = format.fontItalic();
    look.effects.strike = format.fontStrikeOut();
    look.effects.underline = format.fontUnderline();
    look.twips = MarkupFormat::HeightTwips(format);
    // A format without a foreground brush has no colour of its own and is read as black, so it
    // compares equal to text set to black explicitly.
    look.colour = format.foreground().style() == Qt::NoBrush ? qRgb(0, 0, 0) : format.foreground().color().rgb();
    look.face = MarkupFormat::Face(format);
    // Text that names no face must compare equal to the default, or it would be given a font tag.
    if (look.face.isEmpty())
        look.face = defaultFace;
    return look;
}

enum class SizeClass { Normal, Large, Small };

// Normal only when 180 is strictly nearest, large when 300 is; small otherwise, ties included.
SizeClass ClassOf(int twips)
{
    // For 200 the distances are 20, 100 and 60, so it is normal; 260 gives 80, 40 and 120, so it
    // is large; 160 lies 20 from both 180 and 140, and the tie makes it small.
    const int toNormal = std::abs(twips - 180);
    const int toLarge = std::abs(twips - 300);
    const int toSmall = std::abs(twips - 140);
    if (toNormal < toLarge && toNormal < toSmall)
        return SizeClass::Normal;
    if (toLarge < toNormal && toLarge < toSmall)
        return SizeClass::Large;
    return SizeClass::Small;
}

}

QByteArray EncodeBlock(const QTextBlock& block, const QTextCharFormat& defaultFormat, const CColorList& colors,
                       QString* unmappable)
{
    const QString defaultFace = MarkupFormat::Face(defaultFormat);
    const CharLook base = LookOf(defaultFormat, defaultFace);
    CharLook previous = base;
    SizeClass sizeClass = SizeClass::Normal;
    QString result;

    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const CharLook look = LookOf(fragment.charFormat(), defaultFace);
        const QString text = fragment.text();
        // The look is the same throughout a fragment and previous takes it over at the first step,
        // so a tag can only come before the fragment's first character.
        for (qsizetype i = 0; i < text.size(); ++i) {
            QString tag;
            if (look.effects != previous.effects) {
                if (look.effects == base.effects || look.effects.None()) {
                    tag += QLatin1StringView("style=. ");
                } else {
                    if (look.effects.bold && !previous.effects.bold)
                        tag += QLatin1StringView("style=bold");
                    if (look.effects.italic && !previous.effects.italic)
                        tag += QLatin1StringView("style=italic");
                    if (look.effects.strike && !previous.effects.strike)
                        tag += QLatin1StringView("style=strike");
                    if (look.effects.underline && !previous.effects.underline)
                        tag += QLatin1StringView("style=under");
                    tag += QLatin1Char(' ');
                }
            }
            // A new height alone is not enough: going from 180 to 190 stays in the normal class
            // and writes nothing. sizeClass therefore keeps the class last written, apart from the
            // height in previous.
            if (look.twips != previous.twips) {
                const SizeClass now = ClassOf(look.twips);
                if (now != sizeClass) {
                    tag += QLatin1StringView(now == SizeClass::Normal      ? "size=. "
                                                 : now == SizeClass::Large ? "size=large "
                                                                           : "size=small ");
                    sizeClass = now;
                }
            }
            if (look.colour != previous.colour) {
                if (look.colour == base.colour)
                    tag += QLatin1StringView("color=. ");
                else
                    tag += QLatin1StringView("color=")
                        + Sjis::toUnicode(
                               colors.FindColorName(qRed(look.colour), qGreen(look.colour), qBlue(look.colour)))
                        + QLatin1Char(' ');
            }
            if (look.face != previous.face)
                tag += look.face == base.face ? QStringLiteral("font=.") : QLatin1StringView("font=") + look.face;
            previous = look;

            tag = tag.trimmed();
            if (!tag.isEmpty())
                result += QLatin1StringView("/*") + tag + QLatin1StringView("*/");
            result += text[i];
        }
    }
    return Sjis::fromUnicode(result, unmappable);
}

}
