/*
 * Brings a typed address into one form and sorts redirects by comparing scheme, host and effective
 * port. Normalizing trims whitespace and trailing slashes, then peels schemes off the front. A
 * redirect is tested for the same origin first, then for the one permitted upgrade, and anything
 * else falls through to Elsewhere. The address after an upgrade passes through the normalizer
 * again, so it has the same form as a typed one.
 */
#include "ServerUrl.h"

#include <QUrl>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The scheme spelled at `pos` in any mix of upper and lower case, if any, in its lower-case
// form. Only ASCII letters count: Qt's case-insensitive comparison folds Unicode, which would
// take "httpſ://" (long s) for "https://".
QString schemeAt(QStringView text, qsizetype pos)
{
    static const std::array<QString, 2> schemes{u"http://"_s, u"https://"_s};
    const auto sameLetter = [](QChar typed, QChar lower) {
        const char16_t c = typed.unicode();
        return (c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c) == lower.unicode();
    };
    for (const QString &scheme : schemes) {
        const QStringView candidate = text.mid(pos, scheme.size());
        // Near the end of the text mid() returns fewer characters, and the size check keeps
        // std::equal from reading past them.
        if (candidate.size() == scheme.size()
            && std::equal(candidate.begin(), candidate.end(), scheme.begin(), sameLetter))
            return scheme;
    }
    return {};
}

} // namespace

QString normalizeServerUrl(const QString &typed)
{
    QStringView text = QStringView(typed).trimmed();
    while (text.endsWith(u'/'))
        text.chop(1);

    QString scheme;
    qsizetype pos = 0;
    for (QString next = schemeAt(text, pos); !next.isEmpty(); next = schemeAt(text, pos)) {
        if (scheme.isEmpty())
            scheme = next;
        pos += next.size();
    }
    if (scheme.isEmpty())
        scheme = u"http://"_s;
    return scheme.append(text.mid(pos));
}

namespace {

int defaultPort(const QString &scheme)
{
    return scheme == u"https"_s ? 443 : 80;
}

int portOf(const QUrl &url)
{
    return url.port(defaultPort(url.scheme()));
}

} // namespace

RedirectTarget redirectTarget(const QUrl &from, const QUrl &to)
{
    if (from.host() != to.host())
        return RedirectTarget::Elsewhere;
    if (from.scheme() == to.scheme() && portOf(from) == portOf(to))
        return RedirectTarget::SameOrigin;
    const bool samePlace = from.userInfo() == to.userInfo()
        && from.path(QUrl::FullyEncoded) == to.path(QUrl::FullyEncoded)
        && from.query(QUrl::FullyEncoded) == to.query(QUrl::FullyEncoded);
    if (from.scheme() == u"http"_s && portOf(from) == 80 && to.scheme() == u"https"_s
        && portOf(to) == 443 && samePlace)
        return RedirectTarget::HttpsUpgrade;
    return RedirectTarget::Elsewhere;
}

QString httpsAddress(const QString &baseUrl)
{
    QUrl url(baseUrl);
    url.setScheme(u"https"_s);
    url.setPort(-1);
    return normalizeServerUrl(url.toString());
}
