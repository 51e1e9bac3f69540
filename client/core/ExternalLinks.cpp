/*
 * Checks and builds web addresses as plain text, and passes only http and https ones on to the
 * host.
 */
#include "ExternalLinks.h"

#include "HostBridge.h"

#include <QUrl>

using namespace Qt::StringLiterals;

bool isWebAddress(QStringView url)
{
    return url.startsWith(u"http://"_s, Qt::CaseInsensitive)
        || url.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

QString publicPageLink(QString publicUrl, QStringView page)
{
    // "x//" becomes "x"; a text of slashes alone ends up empty, so no link is built from it.
    while (publicUrl.endsWith(u'/'))
        publicUrl.chop(1);
    return publicUrl.isEmpty() ? QString() : publicUrl + u'/' + page.toString();
}

QCoro::Task<> openExternal(HostBridge &host, QString url)
{
    if (!isWebAddress(url))
        co_return;
    co_await host.openAddress(QUrl(url));
}
