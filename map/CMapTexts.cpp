/*
 * Turns Shift-JIS names and captions into small bitmaps and keeps them by their original bytes.
 * Each kind of text has its own cache; a lookup hands back the stored stamp or a fresh one, which
 * is rendered on teal and attached before it is returned. A returned reference should be used
 * before the next lookup of the same kind, which may move or clear the entries.
 */
#include "CMapTexts.h"

#include "core/Sjis.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

constexpr qsizetype kCacheLimit = 1024;

// Antialiasing is off because it would blend the text with the teal backing and leave in-between
// colours around the letters.
QFont PixelFont(const QString& family, int pixelSize, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::TypeWriter);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage TealImage(int width, int height)
{
    // An empty text can measure zero pixels, and a QImage without area is null and cannot be
    // painted on.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(CDrawBitmap::kTeal);
    return image;
}

void Write(QPainter& painter, int x, int y, const QString& text, QColor colour)
{
    painter.setPen(colour);
    // drawText places the baseline, so the ascent is added to make y the top of the text.
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// The first bytes of a Shift-JIS text, never ending inside a double-byte character.
QByteArray WholePrefix(const QByteArray& text, qsizetype limit)
{
    qsizetype i = 0;
    while (i < text.size()) {
        // A lead byte at the very end has no partner and counts as a single byte.
        const bool pair = Sjis::isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        const qsizetype length = pair ? 2 : 1;
        // With a limit of 4, one single-byte and two double-byte characters give 3 bytes, as the
        // last would end at 5.
        if (i + length > limit)
            break;
        i += length;
    }
    return text.left(i);
}

}  // namespace

CMapTexts::CMapTexts()
    : m_legendFont(PixelFont(QStringLiteral("ＭＳ ゴシック"), 12))
    , m_labelFont(PixelFont(QStringLiteral("ＭＳ ゴシック"), 11))
    , m_captionFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true))
{
}

// Finds or creates the entry for a key; when fresh is set, the caller must fill the empty bitmap.
CDrawBitmap& CMapTexts::Slot(Cache& cache, const QByteArray& key, bool* fresh)
{
    // The whole cache is dropped before the lookup, never after it, so the entry about to be
    // returned survives.
    if (cache.size() > kCacheLimit)
        cache.clear();
    *fresh = !cache.contains(key);
    return cache[key];
}

const CDrawBitmap& CMapTexts::Label(const QByteArray& name)
{
    bool fresh;
    CDrawBitmap& stamp = Slot(m_labels, name, &fresh);
    if (fresh) {
        const QString text = Sjis::toUnicode(WholePrefix(name, 4));
        const QFontMetrics metrics(m_labelFont);
        QImage image = TealImage(metrics.horizontalAdvance(text) + 4, metrics.height());
        QPainter painter(&image);
        painter.setFont(m_labelFont);
        // White copies at 0 and 2 with the dark one over them at 1 leave a light edge on both
        // sides.
        Write(painter, 0, 0, text, Qt::white);
        Write(painter, 2, 0, text, Qt::white);
        Write(painter, 1, 0, text, QColor(11, 11, 11));
        painter.end();
        stamp.Attach(image);
    }
    return stamp;
}

const CDrawBitmap& CMapTexts::Legend(const QByteArray& name)
{
    bool fresh;
    CDrawBitmap& stamp = Slot(m_legends, name, &fresh);
    if (fresh) {
        // Measured as the stock fixed-pitch font measures it, 8 pixels a byte, so the box holds 8
        // bytes; then shortened a whole character at a time until it also fits in the legend font.
        const QFontMetrics metrics(m_legendFont);
        // 64 / 8 allows 8 bytes, that is four double-byte characters.
        QString text = Sjis::toUnicode(WholePrefix(name, kLegendWidth / kFixedPitchByte));
        while (!text.isEmpty() && metrics.horizontalAdvance(text) > kLegendWidth)
            text.chop(text.size() > 1 && text.back().isLowSurrogate() ? 2 : 1);
        QImage image = TealImage(kLegendWidth, 17);
        QPainter painter(&image);
        painter.fillRect(0, 1, kLegendWidth, 16, Qt::black);
        painter.setFont(m_legendFont);
        Write(painter, 0, 0, text, Qt::white);
        painter.end();
        stamp.Attach(image);
    }
    return stamp;
}

const CDrawBitmap& CMapTexts::Caption(const QByteArray& caption)
{
    bool fresh;
    CDrawBitmap& stamp = Slot(m_captions, caption, &fresh);
    if (fresh) {
        const QString text = Sjis::toUnicode(caption);
        const QFontMetrics metrics(m_captionFont);
        QImage image = TealImage(metrics.horizontalAdvance(text) + 1, metrics.height() + 1);
        QPainter painter(&image);
        painter.setFont(m_captionFont);
        // The shadow goes first so that the grey text covers it where they overlap.
        Write(painter, 1, 1, text, Qt::black);
        Write(painter, 0, 0, text, QColor(128, 128, 128));
        painter.end();
        stamp.Attach(image);
    }
    return stamp;
}
