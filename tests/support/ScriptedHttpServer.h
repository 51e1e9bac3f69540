#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

#include <chrono>

// What the server does with one request.
struct ScriptedAnswer {
    enum class Kind {
        Respond, // write status and body, after `delay`
        NeverAnswer, // keep the connection open and say nothing
        CloseConnection, // drop the connection without an answer
        StallBody, // write status, headers and half the body, then say nothing more
    };

    Kind kind = Kind::Respond;
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};

    static ScriptedAnswer json(int status, const QByteArray &body);
    static ScriptedAnswer neverAnswer();
    static ScriptedAnswer closeConnection();
    static ScriptedAnswer stallBody(int status, const QByteArray &body);
};

Q_DECLARE_METATYPE(ScriptedAnswer)

// One request as it arrived.
struct RecordedRequest {
    QByteArray method;
    QString target; // path with its query, as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const;
};

// A local HTTP server for tests, listening on 127.0.0.1 on a free port. Answers are
// scripted per method and path (query ignored); several answers for one route are used in
// turn, the last one repeatedly. Requests without a script get `defaultAnswer`.
class ScriptedHttpServer : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit ScriptedHttpServer(QObject *parent = nullptr);
    // On 127.0.0.1 at `port` (a scheme's default port, say; 0 for a free one), with TLS
    // (testServerTls) when `tls`. Without the port (taken, or not ours to bind) the server
    // does not listen.
    ScriptedHttpServer(quint16 port, bool tls);

    bool isListening() const { return !m_baseUrl.isEmpty(); }

    // The address to build a client with, e.g. "http://127.0.0.1:40123"; without the port
    // when it is the scheme's default.
    QString baseUrl() const { return m_baseUrl; }

    void script(const QByteArray &method, const QString &path, ScriptedAnswer answer);
    // Drops what is still scripted for the route: from now on it answers `answer`.
    void rescript(const QByteArray &method, const QString &path, ScriptedAnswer answer);
    void setDefaultAnswer(ScriptedAnswer answer) { m_defaultAnswer = std::move(answer); }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    RecordedRequest lastRequest() const { return m_requests.value(m_requests.size() - 1); }
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    ScriptedAnswer nextAnswer(const QByteArray &method, const QString &path);

    QString m_baseUrl;
    QHash<QString, QList<ScriptedAnswer>> m_scripts;
    ScriptedAnswer m_defaultAnswer = ScriptedAnswer::json(404, R"({"error":"not_scripted"})");
    QList<RecordedRequest> m_requests;
};
