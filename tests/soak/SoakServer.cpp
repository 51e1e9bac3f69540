#include "SoakServer.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::StringLiterals;

SoakServer::SoakServer(const Options &options)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A rate limit far above what the soak sends, so every 429 it meets is one of chaos's. The
    // world's clock moves only with the walk's steps: on the wall clock a match could arrive
    // between the checkpoint's refresh and its look at the server.
    m_process.start(options.program,
                    {u"--port"_s, u"0"_s, u"--seed"_s, QString::number(options.seed), u"--chaos"_s,
                     QString::number(options.chaosRate), u"--chaos-stall-ms"_s,
                     QString::number(options.stall.count()), u"--rate-limit"_s, u"1000000"_s,
                     u"--frozen-clock"_s});
    static const QRegularExpression listening(uR"(listening on (http://\S+))"_s);
    while (m_address.isEmpty() && m_process.waitForReadyRead(10000)) {
        m_output += m_process.readAll();
        const auto match = listening.match(QString::fromUtf8(m_output));
        if (match.hasMatch())
            m_address = match.captured(1);
    }
}

SoakServer::~SoakServer()
{
    // A QProcess destroyed while running kills its process, so the server first gets five seconds
    // to end by itself.
    m_process.terminate();
    m_process.waitForFinished(5000);
}

QByteArray SoakServer::output()
{
    m_output += m_process.readAll();
    return m_output;
}

QJsonObject SoakServer::dev(const QByteArray &method, const QString &path, const QJsonObject &body)
{
    QNetworkRequest request(QUrl(m_address + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply *reply = m_network.sendCustomRequest(
        request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson());
    // The client's timers and sockets go on inside this loop while the caller waits.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(std::chrono::seconds(10), &loop, &QEventLoop::quit);
    loop.exec();
    QJsonObject answer;
    // isFinished tells an answer from the time limit, which quits the same loop.
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
        answer = QJsonDocument::fromJson(reply->readAll()).object();
    else
        reply->abort();
    reply->deleteLater();
    return answer;
}

void SoakServer::setChaosRate(double rate)
{
    dev("PUT", u"/dev/chaos"_s, {{u"rate"_s, rate}});
}

void SoakServer::advance(std::chrono::seconds by)
{
    dev("POST", u"/dev/time"_s, {{u"seconds"_s, qint64(by.count())}});
}
