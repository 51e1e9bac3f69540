#include "ExternalLinks.h"

#include "HostBridge.h"

#include <QUrl>

using namespace Qt::StringLiterals;

bool isWebAddress(QStringView url)
{
    return url.startsWith(u"http://"_s, Qt::CaseInsensitive)
        || url.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

QCoro::Task<> openExternal(HostBridge &host, QString url)
{
    if (!isWebAddress(url))
        co_return;
    co_await host.openAddress(QUrl(url));
}
