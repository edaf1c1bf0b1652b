#include "CLogDocumentLayout.h"

#include <QTextBlock>
#include <QTextLayout>

QRectF CLogDocumentLayout::blockBoundingRect(const QTextBlock& block) const
{
    // The base lays out a block without lines (wrapping it); a non-breakable one is laid out here
    // first, unwrapped, and the base then takes it as it is.
    if (block.isValid() && block.blockFormat().nonBreakableLines() && block.layout()->lineCount() == 0) {
        QTextLayout* layout = block.layout();
        QTextOption option = document()->defaultTextOption();
        option.setWrapMode(QTextOption::ManualWrap);
        layout->setTextOption(option);
        const qreal margin = document()->documentMargin();
        qreal height = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(qreal(INT_MAX));
            line.setPosition(QPointF(margin, height));
            height += line.height();
        }
        layout->endLayout();
        const_cast<QTextBlock&>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}
