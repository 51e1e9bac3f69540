#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The failure of a server operation. The German message is fixed when the error is made.
class ApiError : public std::exception
{
public:
    ApiError(QString code, int status);

    // The server's code, "network" when no answer arrived, or the HTTP status in decimal.
    const QString &code() const { return m_code; }
    // The HTTP status of the answer; 0 when none arrived.
    int status() const { return m_status; }
    const QString &message() const { return m_message; }

    const char *what() const noexcept override { return m_what.constData(); }

    static ApiError network();

private:
    QString m_code;
    int m_status;
    QString m_message;
    QByteArray m_what;
};
