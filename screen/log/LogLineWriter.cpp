#include "LogLineWriter.h"
#include "CMarkupEdit.h"
#include "LongLineLayout.h"
#include "RunFormatCache.h"

void LogLineWriter::Insert(const CLogBuffer::Block& line)
{
    // A line that sets a block format or lays formats over its text needs the document up to it.
    if (!line.overlays.empty() || line.text.size() > LongLineLayout::kMaxUnbreakable
        || line.text.size() > LongLineLayout::kMaxShapedChars) {
        Flush();
        CMarkupEdit::InsertLine(m_cursor, line);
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
