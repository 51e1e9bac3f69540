#include "ScriptedHttpServer.h"

#include "TestCertificate.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString routeKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method) + u' ' + path;
}

// Turns the enum's key into the form that scripts are matched by, such as "Get" into "GET".
QByteArray methodName(QHttpServerRequest::Method method)
{
    const QMetaEnum names = QMetaEnum::fromType<QHttpServerRequest::Method>();
    return QByteArray(names.valueToKey(static_cast<int>(method))).toUpper();
}

void respond(QTcpSocket *socket, const ScriptedAnswer &answer)
{
    // Status and headers are written by hand so that any status, even one QHttpServer has
    // no name for, can be scripted.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\n";
    // The length is that of the full body even when it will stall: of 10 bytes 10 are announced
    // and 5 sent, so the client goes on waiting for the rest.
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    if (!answer.contentType.isEmpty())
        head += "Content-Type: " + answer.contentType + "\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    const bool stall = answer.kind == ScriptedAnswer::Kind::StallBody;
    socket->write(head + "\r\n" + (stall ? answer.body.left(answer.body.size() / 2) : answer.body));
}

} // namespace

ScriptedAnswer ScriptedAnswer::json(int status, const QByteArray &body)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = body;
    return answer;
}

ScriptedAnswer ScriptedAnswer::neverAnswer()
{
    ScriptedAnswer answer;
    answer.kind = Kind::NeverAnswer;
    return answer;
}

ScriptedAnswer ScriptedAnswer::stallBody(int status, const QByteArray &body)
{
    ScriptedAnswer answer = json(status, body);
    answer.kind = Kind::StallBody;
    return answer;
}

ScriptedAnswer ScriptedAnswer::closeConnection()
{
    ScriptedAnswer answer;
    answer.kind = Kind::CloseConnection;
    return answer;
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.cbegin(), headers.cend(), [&name](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Gives the first match, or an empty value when there is none; hasHeader tells a missing header
// from an empty one.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ScriptedHttpServer::ScriptedHttpServer(QObject *parent)
    : QAbstractHttpServer(parent)
{
    const quint16 port = listen(QHostAddress::LocalHost, 0);
    m_baseUrl = u"http://127.0.0.1:%1"_s.arg(port);
}

ScriptedHttpServer::ScriptedHttpServer(quint16 port, bool tls)
{
    if (tls)
        sslSetup(testServerTls());
    const quint16 bound = listen(QHostAddress::LocalHost, port);
    if (bound == 0 || (port != 0 && bound != port))
        return;
    QUrl url;
    url.setScheme(tls ? u"https"_s : u"http"_s);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(bound == (tls ? 443 : 80) ? -1 : bound);
    m_baseUrl = url.toString();
}

void ScriptedHttpServer::script(const QByteArray &method, const QString &path,
                                ScriptedAnswer answer)
{
    m_scripts[routeKey(method, path)].append(std::move(answer));
}

void ScriptedHttpServer::rescript(const QByteArray &method, const QString &path,
                                  ScriptedAnswer answer)
{
    // Answers still queued for the route are dropped.
    m_scripts[routeKey(method, path)] = {std::move(answer)};
}

ScriptedAnswer ScriptedHttpServer::nextAnswer(const QByteArray &method, const QString &path)
{
    auto it = m_scripts.find(routeKey(method, path));
    if (it == m_scripts.end() || it->isEmpty())
        return m_defaultAnswer;
    // The last answer stays in the queue and repeats: after scripting A and B, requests get A, B,
    // B and so on.
    return it->size() > 1 ? it->takeFirst() : it->first();
}

bool ScriptedHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QUrl url = request.url();
    RecordedRequest recorded{
        .method = methodName(request.method()),
        .target = QString::fromLatin1(
            url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment)),
        .headers = request.headers(),
        .body = request.body(),
    };
    // Scripts match on the path alone, while the recorded target keeps the query. The answer is
    // picked before the signal, so a directly connected slot that rescripts the route affects the
    // next request, not this one.
    const ScriptedAnswer answer = nextAnswer(recorded.method, url.path());
    m_requests.append(recorded);
    Q_EMIT requestReceived(recorded);

    switch (answer.kind) {
    // The connection stays open with nothing written, so the client has to run into its own time
    // limit.
    case ScriptedAnswer::Kind::NeverAnswer:
        break;
    case ScriptedAnswer::Kind::CloseConnection:
        socket->abort();
        break;
    case ScriptedAnswer::Kind::Respond:
    case ScriptedAnswer::Kind::StallBody:
        if (answer.delay.count() <= 0) {
            respond(socket, answer);
        } else {
            // With the socket as context, the timer's call is dropped if the socket is destroyed
            // first. The answer is captured by copy because the local one is gone by then.
            QTimer::singleShot(answer.delay, socket, [socket = QPointer(socket), answer] {
                if (socket)
                    respond(socket, answer);
            });
        }
        break;
    }
    // True tells the base class that the request is taken, whatever was or was not written.
    return true;
}

void ScriptedHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    respond(socket, m_defaultAnswer);
}
