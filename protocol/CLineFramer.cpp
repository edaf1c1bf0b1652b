#include "CLineFramer.h"

#include "core/Sjis.h"

void CLineFramer::Append(QByteArrayView chunk) { m_buffer.append(chunk); }

std::optional<QByteArray> CLineFramer::TakeLine()
{
    const qsizetype size = m_buffer.size();
    qsizetype i = m_scanned;
    while (i < size) {
        const auto b = static_cast<unsigned char>(m_buffer[i]);
        if (b == '\r' || b == '\n') {
            QByteArray line = m_buffer.left(i);
            m_buffer.remove(0, i + 1);
            m_scanned = 0;
            return line;
        }
        const qsizetype width = Sjis::isLeadByte(b) ? 2 : 1;
        if (i + width > kMaxLineLength) {
            // The line grows past the bound: hand on what fits, whole characters only.
            QByteArray line = m_buffer.left(i);
            m_buffer.remove(0, i);
            m_scanned = 0;
            return line;
        }
        if (i + width > size)
            break;  // a lead byte whose trail byte has not arrived yet
        i += width;
    }
    if (size && (m_buffer.back() == '\r' || m_buffer.back() == '\n')) {
        m_dropped += size;
        m_buffer.clear();
        i = 0;
    }
    m_scanned = i;
    return std::nullopt;
}
