#include "CLogReader.h"
#include "CLogDocumentLayout.h"
#include "CLogHistory.h"
#include "LogLineWriter.h"
#include "MarkupFormat.h"
#include "ShownLineCut.h"

#include <QPainter>
#include <QtMath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Puts back the earlier value rather than false, so that when Sync calls ScrollToSerial the flag
// stays set until Sync itself returns.
class MovingGuard
{
public:
    explicit MovingGuard(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~MovingGuard() { m_flag = m_was; }

private:
    bool& m_flag;
    bool m_was;
};

}

CLogReader::CLogReader(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("logReader"));
    auto* doc = new QTextDocument(this);
    // QPlainTextEdit takes only a document that already has a plain-text layout, so this comes
    // before setDocument.
    doc->setDocumentLayout(new CLogDocumentLayout(doc));
    setDocument(doc);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The keyboard stays where the player plays: the number pad must never land here.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    document()->setDefaultFont(MarkupFormat::BaseFormat().font());
    SetLogWrap(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_moving)
            emit scrolledByPlayer();
    });
}

void CLogReader::SetLogWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void CLogReader::InsertLine(LogLineWriter& writer, const CLogHistory& history, qint64 serial) const
{
    CLogBuffer::Block line = history.At(serial);
    ShownLineCut::Cut(line);
    if (line.markup && m_lineHandler)
        m_lineHandler->DecorateLine(line);
    writer.Insert(line);
}

void CLogReader::Append(const CLogHistory& history, qint64 from, qint64 limit)
{
    from = qMax(from, history.FirstSerial());
    const qint64 to = history.EndSerial() - from > limit ? from + limit : history.EndSerial();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    {
        LogLineWriter writer(cursor);
        for (qint64 serial = from; serial < to; ++serial)
            InsertLine(writer, history, serial);
    }
    cursor.endEditBlock();
}

void CLogReader::Load(const CLogHistory& history, qint64 limit)
{
    MovingGuard guard(m_moving);
    clear();
    m_first = history.FirstSerial();
    Append(history, m_first, limit);
}

void CLogReader::LoadAround(const CLogHistory& history, qint64 serial, qint64 before, qint64 after)
{
    MovingGuard guard(m_moving);
    clear();
    serial = qBound(history.FirstSerial(), serial, history.EndSerial());
    m_first = qMax(history.FirstSerial(), serial - before);
    Append(history, m_first, serial - m_first + after);
}

void CLogReader::Prepend(const CLogHistory& history, qint64 limit)
{
    const qint64 from = qMax(history.FirstSerial(), m_first - limit);
    if (from >= m_first)
        return;
    MovingGuard guard(m_moving);
    const qint64 top = TopSerial();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // Each line goes in front of the first one, splitting its block: the split keeps that block's
    // format, so it is plain while the lines go in and gets its own back after.
    const QTextBlockFormat firstFormat = document()->firstBlock().blockFormat();
    cursor.setBlockFormat(QTextBlockFormat());
    {
        LogLineWriter writer(cursor);
        for (qint64 serial = from; serial < m_first; ++serial)
            InsertLine(writer, history, serial);
    }
    cursor.setBlockFormat(firstFormat);
    cursor.endEditBlock();
    m_first = from;
    ScrollToSerial(top);
}

void CLogReader::Unload()
{
    MovingGuard guard(m_moving);
    clear();
    m_first = 0;
}

void CLogReader::Sync(const CLogHistory& history, qint64 limit)
{
    MovingGuard guard(m_moving);
    // Both are worked out from m_first and the blocks, so they are read before either changes.
    const qint64 top = TopSerial();
    const qint64 end = EndSerial();
    if (history.FirstSerial() >= end) {
        // Everything shown is gone.
        Load(history, limit);
        ScrollToSerial(history.FirstSerial());
        return;
    }
    if (history.FirstSerial() > m_first) {
        QTextCursor cursor(document());
        // The cursor's anchor is at position 0. With m_first 100 and the history now starting at
        // 130, blocks 0 to 29 are selected and removed; m_first must then follow, or BlockOf would
        // be 30 lines off.
        cursor.setPosition(BlockOf(history.FirstSerial()).position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_first = history.FirstSerial();
    }
    // Trimming the top leaves end correct, as m_first rises by as many as the block count falls.
    if (history.EndSerial() > end)
        Append(history, end, limit);
    ScrollToSerial(qMax(top, m_first));
}

QTextBlock CLogReader::BlockOf(qint64 serial) const { return document()->findBlockByNumber(int(serial - m_first)); }

qint64 CLogReader::TopSerial() const { return m_first + firstVisibleBlock().blockNumber(); }

void CLogReader::ScrollToSerial(qint64 serial)
{
    MovingGuard guard(m_moving);
    const QTextBlock block = BlockOf(qBound(m_first, serial, EndSerial()));
    // The scroll bar counts laid-out lines: without wrapping that is the block number, with
    // wrapping a block may take several.
    verticalScrollBar()->setValue(lineWrapMode() == NoWrap ? block.blockNumber() : block.firstLineNumber());
}

void CLogReader::ShowSerial(qint64 serial)
{
    MovingGuard guard(m_moving);
    const int visible = qMax(1, viewport()->height() / qMax(1, fontMetrics().lineSpacing()));
    const qint64 top = TopSerial();
    // With 30 visible lines and top 100 the margin is 3: serials 103 to 126 leave the view alone,
    // while 127 scrolls the top to 112, near the middle.
    const int margin = qMin(3, visible / 3);
    if (serial < top + margin || serial >= top + visible - margin)
        ScrollToSerial(serial - visible / 2);
}

bool CLogReader::AtEnd() const
{
    const QScrollBar* bar = verticalScrollBar();
    // Also true when all the text fits, since value and maximum are then equal.
    return bar->value() >= bar->maximum();
}

int CLogReader::WholeLinesBottom() const
{
    // Blocks are placed as the base's painting places them: one under the other from the content offset.
    const int height = viewport()->height();
    QPointF offset = contentOffset();
    int bottom = 0;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingRect(block).translated(offset);
        offset.ry() += box.height();
        if (box.top() >= height)
            break;
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QRectF line = layout->lineAt(i).rect().translated(box.topLeft() + layout->position());
            // A line starting at or below the edge means the one before it fitted, so nothing is
            // cut.
            if (line.top() >= height)
                return height;
            if (line.bottom() > height)
                return bottom > 0 ? bottom : height;  // a line too tall for the viewport is shown cut
            bottom = qCeil(line.bottom());
        }
    }
    return height;
}

void CLogReader::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    // The bottom line that does not fit whole is not shown: the held part reads in whole lines.
    const int bottom = WholeLinesBottom();
    if (bottom >= viewport()->height())
        return;
    QPainter painter(viewport());
    // Painted after the base class, over the cut line, in the viewport's own background.
    painter.fillRect(QRect(0, bottom, viewport()->width(), viewport()->height() - bottom),
                     viewport()->palette().brush(viewport()->backgroundRole()));
}
