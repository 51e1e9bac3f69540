#pragma once

#include "ApiClient.h"
#include "Records.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <exception>
#include <optional>

// The three requests that open a session (player, class catalogue, essence kinds), all in
// flight at once. Settles when all three have answered or at the first failure; answers
// that arrive after that, or after the load is gone, are ignored. Answers that cannot open a
// session (no player id, no class, no essence kind) fail it as the server's fault.
class SessionLoad : public QObject
{
    Q_OBJECT

public:
    explicit SessionLoad(const ApiClient &client);

    bool isSettled() const { return m_failure || (me && classes && essences); }
    // The first failure, if any.
    std::exception_ptr failure() const { return m_failure; }

    std::optional<Me> me;
    std::optional<ClassCatalog> classes;
    std::optional<QList<EssenceKind>> essences;

Q_SIGNALS:
    void settled();

private:
    template<typename T, typename Slot>
    static QCoro::Task<> collect(QPointer<SessionLoad> load, QCoro::Task<T> answer, Slot slot);
    void fail(std::exception_ptr failure);
    void checkSettled();

    std::exception_ptr m_failure;
};
