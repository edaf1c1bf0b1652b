#pragma once
// The rows of the selection list in list order: compared as the Japanese locale orders text, without
// regard to case, rows that compare equal in the order they arrived. Rows are collected as they
// arrive and put in order in one go when the list is shown, so a long list costs one sort.
//
// Each row's collation key is made once (long lists in parallel), and the sort compares keys, which
// order rows exactly as the collator's compare does.
//
// A list keeps at most kMaxRows rows and kMaxChars characters; the rows past that are counted,
// not kept.
#include <QCollator>
#include <QString>
#include <QStringList>

#include <vector>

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
    // Frees the keys once no more rows are expected; a later Sort makes them again.
    void ReleaseKeys();
    // The rows in list order as of the last Sort, then the rows added since.
    const QStringList& Rows() const { return m_rows; }
    qsizetype Pending() const { return m_arrived.size() - qsizetype(m_order.size()); }
    qsizetype Dropped() const { return m_dropped; }

    bool Less(const QString& a, const QString& b) const { return m_collator.compare(a, b) < 0; }
    static QCollator MakeCollator();

private:
    void MakeKeys();
    bool KeyLess(qsizetype a, qsizetype b) const;

    QCollator m_collator;
    QStringList m_arrived;                 // in arrival order
    std::vector<QCollatorSortKey> m_keys;  // of m_arrived[0, m_keys.size())
    std::vector<qsizetype> m_order;        // indexes into m_arrived, in list order
    QStringList m_rows;                    // m_arrived in m_order, then the rows not yet sorted
    qsizetype m_chars = 0;
    qsizetype m_dropped = 0;
};
