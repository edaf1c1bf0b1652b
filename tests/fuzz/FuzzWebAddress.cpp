// "#web" addresses from the server, and the default page from the settings: only http and https
// pages (or the blank page for the default) ever come out.
#include "app/CWebAddress.h"
#include "core/Sjis.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool IsWebScheme(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray address(reinterpret_cast<const char*>(data), qsizetype(size));
    QString reason;
    const QUrl page = CWebAddress::Resolve(address, QStringLiteral("about:blank"), &reason);
    if (page.isValid()
            ? !(IsWebScheme(page) || (Sjis::toUnicode(address).trimmed().isEmpty() && page == QUrl("about:blank")))
            : reason.isEmpty())
        std::abort();

    const QUrl fallback = CWebAddress::Resolve(QByteArray(), QString::fromLatin1(address));
    if (fallback.isValid() && !IsWebScheme(fallback) && fallback != QUrl(QStringLiteral("about:blank")))
        std::abort();
    return 0;
}
