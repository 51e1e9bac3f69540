/*
 * Runs a server and its HTTP client in one process for tests. The constructor starts the server
 * and records its address; the verb helpers all go through `send`, which waits in a local event
 * loop and returns the reply as an `Answer`. Failed setup steps end the test program through
 * `qFatal`, while `send` itself leaves judging the status to its caller.
 */
#include "DevServerHarness.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>

using namespace Qt::StringLiterals;

QDateTime DevServerHarness::start()
{
    return QDateTime(QDate(2025, 3, 10), QTime(12, 0), Qt::UTC);
}

DevServerHarness::DevServerHarness(ServerConfig config)
{
    // Port 0 lets the system pick a free port, whatever the caller's config says. The address is
    // therefore read only after `listen` has succeeded.
    config.port = 0;
    QString error;
    server = DevServer::create(config, clock, &error);
    if (!server || !server->listen(&error))
        qFatal("cannot start the development server: %s", qPrintable(error));
    baseUrl = server->baseUrl();
}

Answer DevServerHarness::send(const QByteArray &method, const QString &path,
                              const std::optional<QByteArray> &body, const QString &token)
{
    QNetworkRequest request(QUrl(baseUrl + path));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // A missing body differs from an empty one: without a body no JSON content type is announced.
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json"_ba);
    QNetworkReply *reply
        = m_network.sendCustomRequest(request, method, body.value_or(QByteArray()));
    // The server runs in this same thread, so a plain blocking wait would keep it from ever
    // answering. The nested loop serves both sides until the reply finishes.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer;
    // Stays 0 when no HTTP status arrived, as after a refused connection; `networkError` then
    // tells why.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.raw = reply->readAll();
    // Empty, broken or non-object JSON gives an empty object here; `raw` still holds the bytes.
    answer.json = QJsonDocument::fromJson(answer.raw).object();
    answer.networkError = reply->error();
    answer.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return answer;
}

Answer DevServerHarness::get(const QString &path, const QString &token)
{
    return send("GET", path, std::nullopt, token);
}

Answer DevServerHarness::post(const QString &path, const QJsonObject &body, const QString &token)
{
    return send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

Answer DevServerHarness::post(const QString &path, const QString &token)
{
    return send("POST", path, std::nullopt, token);
}

Answer DevServerHarness::put(const QString &path, const QJsonObject &body, const QString &token)
{
    return send("PUT", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

Answer DevServerHarness::patch(const QString &path, const QJsonObject &body, const QString &token)
{
    return send("PATCH", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

Answer DevServerHarness::del(const QString &path, const QString &token)
{
    return send("DELETE", path, std::nullopt, token);
}

QString DevServerHarness::link(const QString &gameName, const QString &displayName)
{
    // The tag line is fixed, so linking "Chaot" creates the player addressed as "Chaot#EUW".
    QJsonObject body{{u"gameName"_s, gameName}, {u"tagLine"_s, u"EUW"_s}};
    if (!displayName.isEmpty())
        body.insert(u"displayName"_s, displayName);
    const Answer answer = post(u"/v1/players/link"_s, body);
    if (answer.status != 200)
        qFatal("linking %s failed: %s", qPrintable(gameName), answer.raw.constData());
    return answer.json.value(u"token"_s).toString();
}

QString DevServerHarness::idOf(const QString &token)
{
    // The status is not checked: an answer without an `id` gives an empty string.
    return get(u"/v1/me"_s, token).json.value(u"id"_s).toString();
}

void DevServerHarness::setBalances(const QString &player, const QJsonObject &essences)
{
    const Answer answer
        = put(u"/dev/balances"_s, {{u"player"_s, player}, {u"essences"_s, essences}});
    if (answer.status != 200)
        qFatal("setting balances failed: %s", answer.raw.constData());
}

ServerConfig configWith(const QString &linkMode)
{
    ServerConfig config;
    config.linkMode = linkMode;
    return config;
}
