/*
 * Runs the server as a child process for as long as the object lives. The constructor blocks until
 * the server prints its address, which dev() then uses as the base of its requests.
 */
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// One development server process with the given link mode, for end-to-end tests; its
// address once it listens.
class DevServerProcess
{
public:
    explicit DevServerProcess(const QString &linkMode)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Port 0 lets the system choose a free port, so the address has to be read from the
        // server's output.
        m_process.start(QStringLiteral(DEVSERVER),
                        {QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--link-mode"), linkMode, QStringLiteral("--seed"),
                         QStringLiteral("7")});
        static const QRegularExpression listening(QStringLiteral(R"((http://\S+))"));
        // Ends without an address if the server exits or stays silent for 10 seconds; callers
        // therefore check address() for emptiness first.
        while (m_address.isEmpty() && m_process.waitForReadyRead(10000)) {
            const auto match = listening.match(QString::fromUtf8(m_process.readAll()));
            if (match.hasMatch())
                m_address = match.captured(1);
        }
    }
    // Asks the server to exit and gives it up to 5 seconds.
    ~DevServerProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    const QString &address() const { return m_address; }

    // A tester's hand on the server: one of its /dev/ endpoints; the status it answered.
    int dev(const QString &path, const QJsonObject &body, const QByteArray &verb = "POST")
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(m_address + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply
            = network.sendCustomRequest(request, verb, QJsonDocument(body).toJson());
        // Keeps the event loop running while it waits, since the reply needs it to finish.
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
            reply->abort();
        // Without an HTTP response the attribute is invalid and the status is 0.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }

private:
    QProcess m_process;
    QString m_address;
};
