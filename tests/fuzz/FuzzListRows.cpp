// A selection list as the server sends it: every line a row, its markup removed as the view does,
// decoded from Shift-JIS and put in list order in growing batches. The order holds whatever the
// bytes, and is the collator's own stable order.
#include "CColorList.h"
#include "ListRows.h"
#include "MarkupRunTable.h"

#include "core/Sjis.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CColorList colors;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    ListRows rows;
    MarkupRunTable table(colors);
    QStringList arrived;
    qsizetype added = 0;
    qsizetype nextSort = 7;
    for (const QByteArray& line : input.split('\n')) {
        QByteArray row = table.ParseMarkup(line);
        arrived << Sjis::toUnicode(row);
        rows.Add(arrived.last());
        // Batches grow with the list, as the view's refreshes space out while a long list arrives.
        if (++added == nextSort) {
            rows.Sort();
            nextSort += qMax<qsizetype>(7, added / 4);
        }
    }
    rows.Sort();
    const QStringList& sorted = rows.Rows();
    if (sorted.size() + rows.Dropped() != added)
        std::abort();
    for (qsizetype i = 1; i < sorted.size(); ++i)
        if (rows.Less(sorted[i], sorted[i - 1]))
            std::abort();
    // Row for row as a stable sort with the collator's compare (short lists: it costs a compare per step).
    if (rows.Dropped() == 0 && added <= 4096) {
        std::stable_sort(arrived.begin(), arrived.end(),
                         [&](const QString& a, const QString& b) { return rows.Less(a, b); });
        if (arrived != sorted)
            std::abort();
    }
    return 0;
}
