#include "SessionLoad.h"

#include "ApiError.h"
#include "Detached.h"

#include <algorithm>

using namespace Qt::StringLiterals;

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
    if (!me || !classes || !essences)
        return;
    // A 2xx whose body could not be read arrives as defaults. A player without id, an
    // incomplete class catalogue or essence list would open a session that cannot be used (a
    // class picker with nothing to pick, for one) and is kept until the next one, so such
    // answers count as the server's fault.
    const bool kindsComplete = !essences->isEmpty()
        && std::all_of(essences->cbegin(), essences->cend(),
                       [](const EssenceKind &kind) { return kind.isComplete(); });
    if (me->id.isNull() || me->id.isUndefined() || !classes->isComplete() || !kindsComplete) {
        m_failure = std::make_exception_ptr(ApiError(u"internal_error"_s, 200));
    }
    Q_EMIT settled();
}
