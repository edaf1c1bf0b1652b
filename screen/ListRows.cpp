/*
 * Collects rows as they arrive and sorts only the new tail, merging it into the part already in
 * order.
 */
#include "ListRows.h"

#include <algorithm>

ListRows::ListRows() : m_collator(QLocale(QLocale::Japanese, QLocale::Japan))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
}

void ListRows::Clear()
{
    m_rows.clear();
    m_sorted = 0;
    m_chars = 0;
    m_dropped = 0;
}

void ListRows::Add(const QString& row)
{
    // A refused row leaves m_chars alone, so a shorter one after it may still fit.
    if (m_rows.size() >= kMaxRows || m_chars + row.size() > kMaxChars) {
        ++m_dropped;
        return;
    }
    m_chars += row.size();
    m_rows.append(row);
}

bool ListRows::Sort()
{
    if (m_sorted == m_rows.size())
        return false;
    const auto less = [this](const QString& a, const QString& b) { return Less(a, b); };
    const auto middle = m_rows.begin() + m_sorted;
    // With 5 rows in order and 2 new ones, only the 2 are sorted before the merge.
    std::stable_sort(middle, m_rows.end(), less);
    // Earlier rows stay ahead of later ones that compare equal.
    std::inplace_merge(m_rows.begin(), middle, m_rows.end(), less);
    m_sorted = m_rows.size();
    return true;
}
