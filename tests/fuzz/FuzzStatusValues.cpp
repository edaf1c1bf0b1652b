// "#status" and "#cond" lines of any length and content, and the gauges drawn from them.
#include "CStatusValues.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView line(reinterpret_cast<const char*>(data), qsizetype(size));
    CStatusValues values;
    values.ReadStatus(line);
    values.ReadConditions(line);
    CStatusValues::BarWidth(values.hp, values.hpMax);
    CStatusValues::BarWidth(values.mp, values.mpMax);
    return 0;
}
