/*
 * Shows rows in numbered pages and turns an answer line into row indices. PageLines and Read both
 * depend on the current page, which only Read advances.
 */
#include "CChoiceMenu.h"

#include "WorldText.h"

namespace world {

namespace {

// Two digits keep the rows in order when the client sorts them as text.
QByteArray Label(int number) { return QByteArray::number(number).rightJustified(2, '0') + ' '; }

}

CChoiceMenu::CChoiceMenu(Kind kind, const QByteArray& title, const QList<QByteArray>& rows)
    : m_kind(kind)
    , m_title(title)
    , m_rows(rows)
{
}

QList<QByteArray> CChoiceMenu::PageLines() const
{
    QList<QByteArray> lines{m_title, "#list"};
    const int first = m_page * kPageRows;
    for (int i = first; i < qMin(first + kPageRows, int(m_rows.size())); ++i)
        lines.append(Label(i + 1) + m_rows[i]);
    if (HasNextPage())
        lines.append(Label(first + kPageRows + 1) + WorldText::Sjis("次のページへ"));
    lines.append("#end-list");
    lines.append("#s-edit");
    return lines;
}

CChoiceMenu::Answer CChoiceMenu::Read(const QByteArray& line)
{
    Answer answer;
    const QByteArray text = line.trimmed();
    if (text.isEmpty())
        return answer;
    // The number printed on the turning row: 9 on the first page, 17 on the second.
    const int nextNumber = (m_page + 1) * kPageRows + 1;
    for (const QByteArray& part : text.split(',')) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok)
            return Answer();
        // Tested before the range, since 9 also numbers a real row. On the first page 9 turns; on
        // the second it picks index 8.
        if (n == nextNumber && HasNextPage())
            answer.nextPage = true;
        else if (n >= 1 && n <= m_rows.size())
            answer.picked.append(n - 1);
        else
            return Answer();
    }
    // Turning wins over picks in the same answer.
    if (answer.nextPage) {
        answer.picked.clear();
        ++m_page;
    }
    answer.valid = answer.nextPage || !answer.picked.isEmpty();
    return answer;
}

}  // namespace world
