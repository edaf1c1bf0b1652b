// Profile files: any bytes read, and what is read is written and read back unchanged.
#include "protocol/CCharacterProfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CCharacterProfile profile =
        CCharacterProfile::FromBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!(CCharacterProfile::FromBytes(profile.ToBytes()) == profile))
        std::abort();
    return 0;
}
