#pragma once
// Which addresses the web page window may open. The address of a "#web" comes from the server, so only
// http and https pages are navigated (an address without a scheme is an http one); an empty address
// stands for the default page.
#include <QByteArray>
#include <QString>
#include <QUrl>

class CWebAddress
{
public:
    // The page to open, or an invalid URL when the address is refused (*reason then says why).
    static QUrl Resolve(const QByteArray& address, const QString& defaultPage, QString* reason = nullptr);
    static bool IsWebPage(const QUrl& url);
};
