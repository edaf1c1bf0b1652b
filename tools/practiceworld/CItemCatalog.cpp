/*
 * Builds the fixed item table once, at first use, and numbers the items from 1 in the order of
 * kEntries, so inserting or moving a row changes the numbers of the items after it.
 */
#include "CItemCatalog.h"

#include "WorldText.h"

#include <QList>

namespace world {

namespace {

struct Entry
{
    const char* name;
    int icon, price, heals;
    bool curesPoison;
};

const Entry kEntries[] = {
    {"パン", 7, 8, 20, false},      {"薬草", 7, 15, 50, false},       {"毒消し草", 7, 20, 0, true},
    {"松明", 7, 12, 0, false},      {"短剣", 2, 60, 0, false},        {"長剣", 2, 150, 0, false},
    {"革の鎧", 3, 90, 0, false},    {"鎖かたびら", 3, 240, 0, false}, {"守りの護符", 4, 120, 0, false},
    {"青い宝石", 5, 300, 0, false}, {"水晶玉", 6, 500, 0, false},     {"旅人の袋", 7, 30, 0, false},
};

const QList<CItem>& Items()
{
    static const QList<CItem> items = [] {
        QList<CItem> list;
        int number = 0;
        for (const Entry& e : kEntries)
            list.append({++number, WorldText::Sjis(e.name), e.icon, e.price, e.heals, e.curesPoison});
        return list;
    }();
    return items;
}

}

int CItemCatalog::Count() { return int(Items().size()); }

const CItem* CItemCatalog::Find(int number)
{
    // With the 12 rows above, 1 gives the first and 12 the last, while 0 and 13 give nullptr.
    return number >= 1 && number <= Count() ? &Items()[number - 1] : nullptr;
}

}  // namespace world
