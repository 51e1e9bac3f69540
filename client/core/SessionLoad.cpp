#include "SessionLoad.h"

#include "Detached.h"

SessionLoad::SessionLoad(const ApiClient &client)
{
    // Each request starts when its task is made; none waits for another.
    detach(collect(this, client.me(), &SessionLoad::me));
    detach(collect(this, client.classes(), &SessionLoad::classes));
    detach(collect(this, client.essences(), &SessionLoad::essences));
}

template<typename T, typename Slot>
QCoro::Task<> SessionLoad::collect(QPointer<SessionLoad> load, QCoro::Task<T> answer, Slot slot)
{
    try {
        T value = co_await std::move(answer);
        if (load && !load->isSettled()) {
            (load.data()->*slot) = std::move(value);
            load->checkSettled();
        }
    } catch (...) {
        if (load)
            load->fail(std::current_exception());
    }
}

void SessionLoad::fail(std::exception_ptr failure)
{
    if (isSettled())
        return;
    m_failure = std::move(failure);
    Q_EMIT settled();
}

void SessionLoad::checkSettled()
{
    if (isSettled())
        Q_EMIT settled();
}
