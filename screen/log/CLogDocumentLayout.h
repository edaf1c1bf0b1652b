#pragma once
// The plain-text layout of the text controls (each block laid out when it is first needed), except
// that a block marked non-breakable is laid out as one line: wrapping a long stretch with nowhere to
// break costs the text layout time quadratic in its length.
#include <QPlainTextDocumentLayout>

class CLogDocumentLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    explicit CLogDocumentLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) { }

    QRectF blockBoundingRect(const QTextBlock& block) const override;
};
