#pragma once
// The things of the practice world that can be bought, carried, put down and used.
#include <QByteArray>

namespace world {

struct CItem
{
    int number = 0;   // 1 .. Count()
    QByteArray name;  // Shift-JIS
    int icon = 7;     // item picture of the 7 x 7 map: 1 coins .. 7 bag
    int price = 0;
    int heals = 0;  // hit points restored by "use"
    bool curesPoison = false;
};

class CItemCatalog
{
public:
    static int Count();
    // The item with this number, or nullptr.
    static const CItem* Find(int number);
};

}  // namespace world
