/*
 * Applies markup runs to a QTextCharFormat and reads height and face back out of one. A caller
 * passes the same format through ApplyRun once per run, in order. Heights come in as twips and are
 * stored as points, which HeightTwips converts back.
 */
#include "MarkupFormat.h"

#include "core/Sjis.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace MarkupFormat {

namespace {

void SetHeight(QTextCharFormat& format, int twips, int offsetTwips)
{
    // Twenty twips make a point, so 180 is stored as 9.0.
    format.setFontPointSize(twips / 20.0);
    format.setProperty(VerticalOffsetProperty, offsetTwips);
}

void SetEffects(QTextCharFormat& format, bool on)
{
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    format.setFontItalic(on);
    format.setFontUnderline(on);
    format.setFontStrikeOut(on);
}

}

const QTextCharFormat& BaseFormat()
{
    static const QTextCharFormat format = [] {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{Sjis::toUnicode(MarkupRunTable::BaseFace())});
        f.setFontFixedPitch(false);
        f.setFontStyleHint(QFont::TypeWriter);
        f.setFontPointSize(MarkupRunTable::kNormalTwips / 20.0);
        // No colour of its own: unmarked text takes the control's palette text (black on the default
        // palette), and readers of the format count that as black.
        SetEffects(f, false);
        return f;
    }();
    return format;
}

void ApplyRun(QTextCharFormat& format, const MarkupRun& run)
{
    switch (run.kind) {
    case MarkupRun::Colour: format.setForeground(QColor(run.value1, run.value2, run.value3)); break;
    case MarkupRun::Size: SetHeight(format, run.value1, 1); break;
    case MarkupRun::Bold: format.setFontWeight(QFont::Bold); break;
    case MarkupRun::Italic: format.setFontItalic(true); break;
    case MarkupRun::Underline: format.setFontUnderline(true); break;
    case MarkupRun::Strike: format.setFontStrikeOut(true); break;
    // Clears the four effects but leaves colour, height and face as they are.
    case MarkupRun::Plain: SetEffects(format, false); break;
    // Face, pitch and style hint survive a reset; only a Font run changes them. The foreground is
    // removed rather than set to black, so the text follows the palette again.
    case MarkupRun::Reset:
        SetHeight(format, MarkupRunTable::kNormalTwips, 0);
        format.clearForeground();
        SetEffects(format, false);
        break;
    case MarkupRun::Font:
        format.setFontFamilies(QStringList{Sjis::toUnicode(run.face)});
        format.setFontFixedPitch(true);
        format.setFontStyleHint(QFont::TypeWriter);
        break;
    default: break;
    }
}

int HeightTwips(const QTextCharFormat& format)
{
    // fontPointSize gives 0 when no size is set, which selects the base height; rounding absorbs
    // any error left by the division by 20.
    const double points = format.fontPointSize();
    return points > 0 ? qRound(points * 20) : MarkupRunTable::kNormalTwips;
}

QString Face(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

}
