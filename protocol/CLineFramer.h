#pragma once
// Cuts the received byte stream into lines at CR or LF, each on its own. The search goes character by
// character in code page 932: the byte after a lead byte is its trail byte, never a terminator.
// A line that grows past kMaxLineLength without a terminator is handed on as a line of its first
// kMaxLineLength bytes (never splitting a double-byte character), so the buffer stays bounded.
// When the bytes held end with a CR or LF that is a trail byte, the partial line is dropped: the next
// chunk starts a fresh line.
//
// Lines are found with memchr and handed out as views into the buffer; the bytes taken are dropped
// from its front once, when no complete line is left, not once per line.
#include <QByteArray>
#include <QByteArrayView>

#include <optional>

class CLineFramer
{
public:
    static constexpr qsizetype kMaxLineLength = 1 << 20;

    void Append(QByteArrayView chunk);
    // The next complete line without its terminator, or a null view while only a partial line is
    // held (an empty line is an empty view that is not null). The view stays valid until the next
    // call of Append or TakeLineView. Returned in registers, not through memory: it is the hot path.
    QByteArrayView TakeLineView();
    std::optional<QByteArray> TakeLine();

    // Bytes held that do not form a complete line yet (once TakeLineView has returned a null view).
    const QByteArray& Pending() const { return m_buffer; }
    // Bytes dropped so far with partial lines that ended in a CR or LF trail byte.
    qsizetype Dropped() const { return m_dropped; }

private:
    // Where a line without a terminator is cut, or -1 while the byte at the bound has not arrived.
    qsizetype CutAtBound() const;
    QByteArrayView Hand(qsizetype end, qsizetype next);

    QByteArray m_buffer;
    // Where the next line starts; the bytes before it have been handed out.
    qsizetype m_start = 0;
    // Bytes of the next line already searched without a terminator; always a character boundary.
    qsizetype m_scanned = 0;
    qsizetype m_dropped = 0;
};
