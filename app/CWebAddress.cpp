#include "CWebAddress.h"

#include "core/Sjis.h"

namespace {

bool LooksLikeHost(const QUrl& url)
{
    const QString host = url.host();
    return url.port() != -1 || host.contains(QLatin1Char('.')) || host.contains(QLatin1Char(':'))
        || host == QLatin1String("localhost");
}

}

bool CWebAddress::IsWebPage(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QUrl CWebAddress::Resolve(const QByteArray& address, const QString& defaultPage, QString* reason)
{
    const QString text = Sjis::toUnicode(address).trimmed();
    if (text.isEmpty()) {
        // The default page is the player's own setting; the blank page is always safe.
        QUrl page(defaultPage, QUrl::StrictMode);
        if (IsWebPage(page) || page == QUrl(QStringLiteral("about:blank")))
            return page;
        if (reason)
            *reason =
                QStringLiteral("既定のページ %1 は http または https のアドレスではありません。").arg(defaultPage);
        return QUrl();
    }
    QUrl url(text, QUrl::StrictMode);
    if (IsWebPage(url))
        return url;
    // An address without a scheme ("host:port/path", "example.com/a") is read as a browser reads a
    // typed one: as http. A bare word is no address.
    QUrl typed = QUrl::fromUserInput(text);
    if (IsWebPage(typed) && LooksLikeHost(typed))
        return typed;
    if (reason)
        *reason = QStringLiteral("http または https のアドレスではないため開きません: %1").arg(text);
    return QUrl();
}
