/*
 * Builds the command text for the selected rows and moves the caller's page offset along. A single
 * row and a multiple selection take separate paths, with different text forms.
 */
#include "ListChoice.h"

namespace ListChoice {

std::optional<QByteArray> Answer(const QList<int>& selectedRows, int& pageOffset)
{
    if (selectedRows.isEmpty()) {
        pageOffset = 0;
        return std::nullopt;
    }
    if (selectedRows.size() == 1) {
        const int row = selectedRows.first();
        QByteArray text;
        // At offset 8, row 8 sends "17" and moves the offset to 16.
        if (row == kNextPageRow) {
            text = QByteArray::number(pageOffset + 9);
            pageOffset += 8;
        } else {
            text = QByteArray::number(pageOffset + row + 1);
            pageOffset = 0;
        }
        // The server reads the number line and then an empty line.
        return text + '\n';
    }
    QByteArray text;
    for (const int row : selectedRows.first(qMin<qsizetype>(selectedRows.size(), kMaxSelected))) {
        const QByteArray number = QByteArray::number(pageOffset + row + 1);
        if (row == kNextPageRow)
            text = number + 'M';
        else
            text += number + ',';
    }
    if (!text.endsWith('M'))
        pageOffset = 0;
    // Takes off the last separator: rows 0 and 2 at offset 0 give "1,3," and then "1,3".
    text.chop(1);
    return text;
}

}
