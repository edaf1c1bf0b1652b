#pragma once
// Puts lines into a document at a cursor, as CMarkupEdit::InsertLine does one by one, but text of one
// format goes in with one insertion, across the ends of lines too: the document does the same for
// each piece, and far less for each insertion.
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

    // Held text past this many characters goes in, so the buffer stays small.
    static constexpr qsizetype kMaxHeld = 4096;

    QTextCursor& m_cursor;
    QString m_text;
    QTextCharFormat m_format;
};
