#pragma once

#include <QString>

#include <exception>

// A refusal that reaches the client as {"error": code} with the code's status. Rules throw
// it wherever they find the request cannot be served; the router turns it into the answer.
class ApiFailure : public std::exception
{
public:
    explicit ApiFailure(QString code);

    const QString &code() const { return m_code; }
    int status() const { return m_status; }
    const char *what() const noexcept override { return "refused request"; }

    // The status that goes with a code: one table, so every refusal of a kind answers alike.
    static int statusFor(const QString &code);

private:
    QString m_code;
    int m_status;
};
