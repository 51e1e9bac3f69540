#include "ApiPaths.h"

#include "ApiError.h"
#include "JsonNode.h"

using namespace Qt::StringLiterals;

QString pathWithId(const QString &pattern, const QJsonValue &id)
{
    // A bare "." or ".." would be resolved away by URL handling on either side, and an empty
    // segment merged away by proxies that fold "//" into "/" (nginx does by default), so the
    // request would reach another endpoint.
    const QString text = JsonNode(id).toDisplayText();
    if (text.isEmpty() || text == u"."_s || text == u".."_s)
        throw ApiError(u"invalid_request"_s, 0);
    return pattern.arg(QString::fromLatin1(QUrl::toPercentEncoding(text)));
}

QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!~*'()"));
}

QUrl requestUrl(const QString &baseUrl, const QString &path)
{
    return QUrl(baseUrl + path);
}
