// A selection list as the server sends it: every line a row, its markup removed as the view does,
// decoded from Shift-JIS and put in list order in batches. The order holds whatever the bytes.
#include "CColorList.h"
#include "ListRows.h"
#include "MarkupRunTable.h"

#include "core/Sjis.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CColorList colors;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    ListRows rows;
    MarkupRunTable table(colors);
    qsizetype added = 0;
    for (const QByteArray& line : input.split('\n')) {
        QByteArray row = table.ParseMarkup(line);
        rows.Add(Sjis::toUnicode(row));
        if (++added % 7 == 0)
            rows.Sort();
    }
    rows.Sort();
    const QStringList& sorted = rows.Rows();
    if (sorted.size() + rows.Dropped() != added)
        std::abort();
    for (qsizetype i = 1; i < sorted.size(); ++i)
        if (rows.Less(sorted[i], sorted[i - 1]))
            std::abort();
    return 0;
}
