#include "CLineFramer.h"

#include "core/LineEnd.h"
#include "core/Sjis.h"

namespace {

// Lead-byte values right before `at`, back to `from` (a character boundary). Any other byte ends a
// character, so an odd count means the byte at `at` is the trail byte of the last of them.
qsizetype LeadRunBefore(const char* data, qsizetype from, qsizetype at)
{
    qsizetype i = at;
    while (i > from && Sjis::isLeadByte(static_cast<unsigned char>(data[i - 1])))
        --i;
    return at - i;
}

// The first CR or LF in [from, to), or `to`.
qsizetype FindTerminator(const char* data, qsizetype from, qsizetype to)
{
    return from + LineEnd::Find(data + from, to - from);
}

}

void CLineFramer::Append(QByteArrayView chunk) { m_buffer.append(chunk); }

std::optional<QByteArray> CLineFramer::TakeLine()
{
    const QByteArrayView line = TakeLineView();
    if (line.isNull())
        return std::nullopt;
    return line.toByteArray();
}

QByteArrayView CLineFramer::TakeLineView()
{
    const char* data = m_buffer.constData();
    const qsizetype size = m_buffer.size();
    // Terminators further than the bound from the line's start are never reached.
    const qsizetype window = std::min(size, m_start + kMaxLineLength + 1);
    qsizetype from = m_start + m_scanned;
    while (from < window) {
        const qsizetype at = FindTerminator(data, from, window);
        if (at == window)
            break;
        if (LeadRunBefore(data, from, at) % 2 == 0)
            return Hand(at, at + 1);
        from = at + 1;  // a trail byte; the byte after it starts a character
    }
    if (size - m_start >= kMaxLineLength) {
        if (const qsizetype cut = CutAtBound(); cut >= 0)
            return Hand(cut, cut);
    }
    if (size > m_start && (data[size - 1] == '\r' || data[size - 1] == '\n')) {
        // No terminator was found, so this is a trail byte: the partial line goes.
        m_dropped += size - m_start;
        m_buffer.clear();
        m_start = 0;
        m_scanned = 0;
        return {};
    }
    // A lead byte at the very end waits for its trail byte.
    if (size > from)
        from = size - LeadRunBefore(data, from, size) % 2;
    m_scanned = from - m_start;
    if (m_start > 0) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    return {};
}

qsizetype CLineFramer::CutAtBound() const
{
    // No terminator within the bound: the line ends before the first character that would cross it.
    // When the characters end right at the bound, the byte after them decides (it may be the line's
    // terminator), so the cut waits for it.
    const char* data = m_buffer.constData();
    const qsizetype bound = m_start + kMaxLineLength;
    qsizetype i = m_start;
    while (i < bound) {
        const qsizetype width = Sjis::isLeadByte(static_cast<unsigned char>(data[i])) ? 2 : 1;
        if (i + width > bound)
            return i;
        i += width;
    }
    return i < m_buffer.size() ? i : -1;
}

QByteArrayView CLineFramer::Hand(qsizetype end, qsizetype next)
{
    const QByteArrayView line(m_buffer.constData() + m_start, end - m_start);
    m_start = next;
    m_scanned = 0;
    return line;
}
