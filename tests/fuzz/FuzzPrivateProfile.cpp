// The INI reader: any file reads, every lookup answers, and a key set is read back after a rewrite.
#include "core/CPrivateProfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPrivateProfile ini;
    ini.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QList<QByteArray> sections = ini.Sections();
    for (const QByteArray& section : sections.mid(0, 8)) {
        ini.GetString(section, "use_chara", "fallback");
        ini.GetInt(section, "map_iv", 20);
        ini.HasSection(section);
    }
    ini.SetString("Default", "use_chara", "03_Alice");
    CPrivateProfile again;
    again.LoadFromBytes(ini.ToBytes());
    if (again.GetString("Default", "use_chara", QByteArray()) != "03_Alice")
        std::abort();
    return 0;
}
