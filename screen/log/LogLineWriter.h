#pragma once
// Puts the log's lines into a document at a cursor, each with its line break and the formats of its
// runs (the log's batches, and the held part's reader of a split log). Text of one format goes in with
// one insertion, across the ends of lines too: the document does the same work for each piece, and
// much less for each insertion.
#include "CLogBuffer.h"

#include <QTextCharFormat>
#include <QTextCursor>

class LogLineWriter
{
public:
    explicit LogLineWriter(QTextCursor& cursor) : m_cursor(cursor) { }
    ~LogLineWriter() { Flush(); }
    LogLineWriter(const LogLineWriter&) = delete;
    LogLineWriter& operator=(const LogLineWriter&) = delete;

    void Insert(const CLogBuffer::Block& line);
    // Where the cursor will be once the text held is in.
    int Position() const { return m_cursor.position() + int(m_text.size()); }
    // Puts the text held into the document.
    void Flush();

private:
    void Append(QStringView text, const QTextCharFormat& format);
    // A line that sets its block's format or lays formats over its text, with the document up to it.
    void InsertAlone(const CLogBuffer::Block& line);
    void InsertUnshaped(const CLogBuffer::Block& line);
    void ApplyOverlays(int lineStart, const std::vector<OverlaySpan>& overlays);

    // Held text past this many characters goes in, so the buffer stays small.
    static constexpr qsizetype kMaxHeld = 4096;

    QTextCursor& m_cursor;
    QString m_text;
    QTextCharFormat m_format;
};
