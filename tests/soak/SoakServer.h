#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

// The development server in chaos mode, as a process of its own: started with the soak's seed
// and rate, reached through its tester's endpoints (which chaos never touches), and watched for
// its exit and for what it prints.
class SoakServer
{
public:
    struct Options {
        QString program;
        quint64 seed = 1;
        double chaosRate = 0.2;
        std::chrono::milliseconds stall{2000};
    };

    explicit SoakServer(const Options &options);
    ~SoakServer();

    bool started() const { return !m_address.isEmpty(); }
    const QString &address() const { return m_address; }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Everything it printed so far.
    QByteArray output();

    // One tester's request; the answer's JSON object, empty when it failed.
    QJsonObject dev(const QByteArray &method, const QString &path, const QJsonObject &body = {});
    void setChaosRate(double rate);
    void advance(std::chrono::seconds by);

private:
    QProcess m_process;
    QString m_address;
    QByteArray m_output;
    QNetworkAccessManager m_network;
};
