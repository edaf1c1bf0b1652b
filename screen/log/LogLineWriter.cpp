#include "LogLineWriter.h"
#include "LongLineLayout.h"
#include "MarkupFormat.h"
#include "RunFormatCache.h"

#include <QTextDocument>

void LogLineWriter::Insert(const CLogBuffer::Block& line)
{
    if (!line.overlays.empty() || line.text.size() > LongLineLayout::kMaxUnbreakable
        || line.text.size() > LongLineLayout::kMaxShapedChars) {
        Flush();
        InsertAlone(line);
        return;
    }
    RunFormatCache& formats = RunFormatCache::Shared();
    int state = RunFormatCache::kBase;
    qsizetype at = 0;
    for (const MarkupRun& run : line.runs) {
        if (run.position > at) {
            Append(QStringView(line.text).sliced(at, run.position - at), formats.Format(state));
            at = run.position;
        }
        state = formats.Next(state, run);
    }
    Append(QStringView(line.text).sliced(at), formats.Format(state));
    Append(u"\n", formats.Format(state));
}

void LogLineWriter::Append(QStringView text, const QTextCharFormat& format)
{
    if (text.isEmpty())
        return;
    if (!m_text.isEmpty() && (m_text.size() >= kMaxHeld || !(format == m_format)))
        Flush();
    if (m_text.isEmpty())
        m_format = format;
    m_text.append(text);
}

void LogLineWriter::Flush()
{
    if (m_text.isEmpty())
        return;
    m_cursor.insertText(m_text, m_format);
    m_text.resize(0);
}

void LogLineWriter::InsertAlone(const CLogBuffer::Block& line)
{
    const int lineStart = m_cursor.position();
    const bool unbreakable = LongLineLayout::KeepsUnwrapped(line.text);
    if (unbreakable) {
        QTextBlockFormat manual;
        manual.setNonBreakableLines(true);
        m_cursor.setBlockFormat(manual);
    }
    if (LongLineLayout::DrawsUnshaped(line.text)) {
        InsertUnshaped(line);
    } else {
        RunFormatCache& formats = RunFormatCache::Shared();
        int state = RunFormatCache::kBase;
        qsizetype at = 0;
        for (const MarkupRun& run : line.runs) {
            if (run.position > at) {
                m_cursor.insertText(QString::fromRawData(line.text.constData() + at, run.position - at),
                                    formats.Format(state));
                at = run.position;
            }
            state = formats.Next(state, run);
        }
        if (at < line.text.size())
            m_cursor.insertText(QString::fromRawData(line.text.constData() + at, line.text.size() - at),
                                formats.Format(state));
        ApplyOverlays(lineStart, line.overlays);
        m_cursor.insertText(QStringLiteral("\n"), formats.Format(state));
    }
    if (unbreakable)
        m_cursor.setBlockFormat(QTextBlockFormat());
}

void LogLineWriter::InsertUnshaped(const CLogBuffer::Block& line)
{
    // Rare and long: the formats built as they go, with the strategy set as each piece goes in.
    const int lineStart = m_cursor.position();
    QTextCharFormat format = MarkupFormat::BaseFormat();
    const auto insert = [&](qsizetype from, qsizetype length) {
        format.setFontStyleStrategy(QFont::PreferNoShaping);
        m_cursor.insertText(QString::fromRawData(line.text.constData() + from, length), format);
    };
    qsizetype at = 0;
    for (const MarkupRun& run : line.runs) {
        if (run.position > at) {
            insert(at, run.position - at);
            at = run.position;
        }
        MarkupFormat::ApplyRun(format, run);
    }
    if (at < line.text.size())
        insert(at, line.text.size() - at);
    ApplyOverlays(lineStart, line.overlays);
    m_cursor.insertText(QStringLiteral("\n"), format);
}

void LogLineWriter::ApplyOverlays(int lineStart, const std::vector<OverlaySpan>& overlays)
{
    for (const OverlaySpan& span : overlays) {
        QTextCursor range(m_cursor.document());
        range.setPosition(lineStart + span.start);
        range.setPosition(lineStart + span.start + span.length, QTextCursor::KeepAnchor);
        QTextCharFormat overlay;
        overlay.setForeground(span.colour);
        if (span.bold)
            overlay.setFontWeight(QFont::Bold);
        range.mergeCharFormat(overlay);
    }
}
