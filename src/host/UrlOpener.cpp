#include "UrlOpener.h"

#include "HostBridge.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

UrlOpener::UrlOpener()
    : UrlOpener([](const QUrl &address) { return QDesktopServices::openUrl(address); })
{
}

UrlOpener::UrlOpener(Launcher launcher)
    : m_launcher(std::move(launcher))
{
}

bool UrlOpener::isPermitted(const QUrl &address)
{
    if (!address.isValid())
        return false;
    // QUrl keeps schemes in lower case, so "HTTPS://" arrives here as "https".
    const QString scheme = address.scheme();
    if (scheme == "mailto"_L1 || scheme == "tel"_L1)
        return true;
    // "http://*": an authority must follow the scheme.
    return (scheme == "http"_L1 || scheme == "https"_L1)
        && address.toString().startsWith(scheme + "://"_L1);
}

void UrlOpener::open(const QUrl &address) const
{
    if (!isPermitted(address))
        throw HostError(u"Diese Adresse darf nicht geöffnet werden."_s);
    if (!m_launcher(address))
        throw HostError(u"Die Adresse konnte nicht geöffnet werden."_s);
}
