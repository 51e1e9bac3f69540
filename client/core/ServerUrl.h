#pragma once

#include <QString>

// Turns a typed server address into the form ApiClient expects: a single lower-case
// http:// or https:// scheme and no trailing "/". Nothing else is changed or validated.
QString normalizeServerUrl(const QString &typed);

class QUrl;

// Where a redirect points, seen from the request it answers. The token never leaves its
// origin (scheme, host and port), which also refuses every step down from https to http.
enum class RedirectTarget {
    SameOrigin,
    // Plain http on its default port to https on its default port of the same host, the rest
    // of the address unchanged: what a TLS proxy in front of a server answers.
    HttpsUpgrade,
    Elsewhere,
};

RedirectTarget redirectTarget(const QUrl &from, const QUrl &to);

// `baseUrl` (normalizeServerUrl's form) after an HttpsUpgrade: https, on its default port.
QString httpsAddress(const QString &baseUrl);
