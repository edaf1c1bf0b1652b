#pragma once
// A line ready for a text control: its text and its runs with positions in the control's units
// (UTF-16), taken from the Shift-JIS bytes of the markup-free line. Each piece between two run
// positions is decoded on its own, so a bad byte never moves a run that follows it.
#include "MarkupRunTable.h"

#include <QColor>
#include <QString>

#include <vector>

// A stretch drawn in another colour (and bold when asked) on top of what the runs give it.
struct OverlaySpan
{
    int start = 0;
    int length = 0;
    QColor colour;
    bool bold = false;

    bool operator==(const OverlaySpan&) const = default;
};

struct MarkupLine
{
    QString text;
    std::vector<MarkupRun> runs;

    static MarkupLine Decode(QByteArrayView plain, const MarkupRunTable& table);
    // Reads a line with markup into table, plain (its markup-free bytes) and this line in one pass,
    // keeping the room of all three: the text and runs are those of Decode(plain, table).
    void Read(QByteArrayView markup, MarkupRunTable& table, QByteArray& plain);
    // The log's line end on what Read gave: a CR, then an LF, at the end goes and one LF is added, to
    // plain and to the text alike; the runs are then those of Decode(plain, table).
    void EndWithLineBreak(QByteArray& plain, const MarkupRunTable& table);
    static MarkupLine Plain(QByteArrayView text);
};

// Shift-JIS to UTF-16, appended in place.
void AppendDecoded(QString& out, QByteArrayView bytes);
