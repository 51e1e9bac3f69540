#pragma once

#include "DevServer.h"
#include "ServerClock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>
#include <optional>

// One answer of the server, as the wire carried it.
struct Answer {
    int status = 0;
    QJsonObject json;
    QByteArray raw;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QList<QNetworkReply::RawHeaderPair> headers;

    QString error() const { return json.value(QStringLiteral("error")).toString(); }
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// An in-process development server on a free loopback port with a clock that moves only
// when a test says so, and a blocking HTTP client to talk to it.
class DevServerHarness
{
public:
    static QDateTime start();

    explicit DevServerHarness(ServerConfig config = ServerConfig());

    Answer send(const QByteArray &method, const QString &path,
                const std::optional<QByteArray> &body = std::nullopt, const QString &token = {});
    Answer get(const QString &path, const QString &token = {});
    Answer post(const QString &path, const QJsonObject &body, const QString &token = {});
    Answer post(const QString &path, const QString &token = {}); // no body at all
    Answer put(const QString &path, const QJsonObject &body, const QString &token = {});
    Answer patch(const QString &path, const QJsonObject &body, const QString &token = {});
    Answer del(const QString &path, const QString &token = {});

    // Links a new account in open mode and gives its token.
    QString link(const QString &gameName, const QString &displayName = {});
    QString idOf(const QString &token);
    void setBalances(const QString &player, const QJsonObject &essences);
    void advance(int seconds) { clock.advance(std::chrono::seconds(seconds)); }

    ManualServerClock clock{start()};
    std::unique_ptr<DevServer> server;
    QString baseUrl;

private:
    QNetworkAccessManager m_network;
};

// `config` with a free port and the given link mode, for tests that need one.
ServerConfig configWith(const QString &linkMode);
