#include "ListRows.h"

#include <algorithm>
#include <numeric>
#include <thread>

namespace {

// Rows below this many are keyed and sorted on the calling thread.
constexpr qsizetype kRowsPerThread = 16 * 1024;
constexpr unsigned kMaxThreads = 4;

qsizetype Parts(qsizetype rows)
{
    const qsizetype cores = qBound(1u, std::thread::hardware_concurrency(), kMaxThreads);
    return qBound<qsizetype>(1, rows / kRowsPerThread, cores);
}

// A stable sort of [begin, end): the parts sorted side by side, then merged in their order.
template <typename Iterator, typename Less>
void ParallelStableSort(Iterator begin, Iterator end, Less less)
{
    const qsizetype count = end - begin;
    std::vector<Iterator> bounds;
    for (qsizetype part = 0, parts = Parts(count); part <= parts; ++part)
        bounds.push_back(begin + count * part / parts);
    {
        std::vector<std::jthread> workers;
        for (size_t part = 1; part + 1 < bounds.size(); ++part)
            workers.emplace_back([&, part] { std::stable_sort(bounds[part], bounds[part + 1], less); });
        std::stable_sort(bounds[0], bounds[1], less);
    }
    while (bounds.size() > 2) {
        std::vector<Iterator> merged{bounds[0]};
        std::vector<std::jthread> workers;
        for (size_t part = 0; part + 2 < bounds.size(); part += 2) {
            workers.emplace_back(
                [&, part] { std::inplace_merge(bounds[part], bounds[part + 1], bounds[part + 2], less); });
            merged.push_back(bounds[part + 2]);
        }
        if (bounds.size() % 2 == 0)  // an odd part out waits for the next round
            merged.push_back(bounds.back());
        workers.clear();
        bounds = std::move(merged);
    }
}

}

QCollator ListRows::MakeCollator()
{
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    return collator;
}

ListRows::ListRows() : m_collator(MakeCollator()) { }

void ListRows::Clear()
{
    m_arrived.clear();
    m_keys.clear();
    m_order.clear();
    m_rows.clear();
    m_chars = 0;
    m_dropped = 0;
}

void ListRows::Add(const QString& row)
{
    if (m_arrived.size() >= kMaxRows || m_chars + row.size() > kMaxChars) {
        ++m_dropped;
        return;
    }
    m_chars += row.size();
    m_arrived.append(row);
    m_rows.append(row);
}

void ListRows::ReleaseKeys() { m_keys = {}; }

void ListRows::MakeKeys()
{
    const qsizetype from = qsizetype(m_keys.size());
    const qsizetype count = m_arrived.size() - from;
    if (count <= 0)
        return;
    const qsizetype parts = Parts(count);
    const auto keyPart = [this](const QCollator& collator, qsizetype begin, qsizetype end,
                                std::vector<QCollatorSortKey>& keys) {
        keys.reserve(size_t(end - begin));
        for (qsizetype i = begin; i < end; ++i)
            keys.push_back(collator.sortKey(m_arrived.at(i)));
    };
    std::vector<std::vector<QCollatorSortKey>> keys(static_cast<size_t>(parts));
    {
        // The other threads' parts each with a collator of its own: one is not used by two threads.
        std::vector<std::jthread> workers;
        for (qsizetype part = 1; part < parts; ++part)
            workers.emplace_back([=, &keys] {
                keyPart(MakeCollator(), from + count * part / parts, from + count * (part + 1) / parts,
                        keys[size_t(part)]);
            });
        keyPart(m_collator, from, from + count / parts, keys[0]);
    }
    for (const auto& part : keys)
        m_keys.insert(m_keys.end(), part.begin(), part.end());
}

// As the collator's compare: an empty row comes before every other, even one whose characters the
// collation ignores (their keys are the empty row's).
bool ListRows::KeyLess(qsizetype a, qsizetype b) const
{
    const bool emptyA = m_arrived.at(a).isEmpty();
    const bool emptyB = m_arrived.at(b).isEmpty();
    if (emptyA || emptyB)
        return emptyA && !emptyB;
    return m_keys[size_t(a)].compare(m_keys[size_t(b)]) < 0;
}

bool ListRows::Sort()
{
    const qsizetype sorted = qsizetype(m_order.size());
    const qsizetype count = m_arrived.size();
    if (sorted == count)
        return false;
    MakeKeys();
    m_order.resize(size_t(count));
    std::iota(m_order.begin() + sorted, m_order.end(), sorted);
    const auto less = [this](qsizetype a, qsizetype b) { return KeyLess(a, b); };
    const auto middle = m_order.begin() + sorted;
    ParallelStableSort(middle, m_order.end(), less);
    // The rows ahead of the first new row's place stay where they are; earlier rows stay ahead of
    // later ones that compare equal.
    const auto moved = std::upper_bound(m_order.begin(), middle, *middle, less);
    std::inplace_merge(moved, middle, m_order.end(), less);
    const qsizetype kept = moved - m_order.begin();
    m_rows.resize(kept);
    m_rows.reserve(count);
    for (qsizetype i = kept; i < count; ++i)
        m_rows.append(m_arrived.at(m_order[size_t(i)]));
    return true;
}
