#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

// How ApiClient turns its arguments into the address of a request. Ids and query values
// come from outside (a server's answers, the user's typing) and never reach beyond their
// own path segment or query value.

// `pattern` with its "%1" replaced by `id` as one path segment: strings percent-encoded,
// numbers as JSON writes them. An id that cannot stand as a segment of its own is refused
// with ApiError "invalid_request" before anything is sent.
QString pathWithId(const QString &pattern, const QJsonValue &id);

// A query value, encoded as a URI component: letters, digits and -_.!~*'() stay.
QString queryValue(const QString &value);

// The address of a request: the base address followed by the path as it stands.
QUrl requestUrl(const QString &baseUrl, const QString &path);
