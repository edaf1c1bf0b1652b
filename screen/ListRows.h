#pragma once
// The rows of the selection list in list order: compared as the Japanese locale orders text, without
// regard to case, rows that compare equal in the order they arrived. Rows are collected as they
// arrive and put in order in one go when the list is shown, so a long list costs one sort.
//
// A list keeps at most kMaxRows rows and kMaxChars characters; the rows past that are counted,
// not kept.
#include <QCollator>
#include <QString>
#include <QStringList>

class ListRows
{
public:
    static constexpr qsizetype kMaxRows = 1'000'000;
    static constexpr qsizetype kMaxChars = 64 * 1024 * 1024;

    ListRows();

    void Clear();
    void Add(const QString& row);
    // Puts the rows added since the last call in their place; true when the order changed.
    bool Sort();
    // The rows in list order, as of the last Sort.
    const QStringList& Rows() const { return m_rows; }
    qsizetype Pending() const { return m_rows.size() - m_sorted; }
    qsizetype Dropped() const { return m_dropped; }

    bool Less(const QString& a, const QString& b) const { return m_collator.compare(a, b) < 0; }

private:
    QCollator m_collator;
    QStringList m_rows;
    qsizetype m_sorted = 0;   // m_rows[0, m_sorted) is in order
    qsizetype m_chars = 0;
    qsizetype m_dropped = 0;
};
