// The settings store: the Default section, then the character section named by use_chara as at
// start-up; what is read is written and read back unchanged.
#include "core/CPrivateProfile.h"
#include "core/SettingValues.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPrivateProfile ini;
    ini.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    SettingValues settings;
    settings.Load(ini, "Default");
    if (!settings.use_chara.isEmpty())
        settings.Load(ini, settings.use_chara.mid(3));

    CPrivateProfile written;
    settings.Save(written, "Default");
    CPrivateProfile reread;
    reread.LoadFromBytes(written.ToBytes());
    SettingValues back;
    back.Load(reread, "Default");
    if (!(back == settings))
        std::abort();
    return 0;
}
