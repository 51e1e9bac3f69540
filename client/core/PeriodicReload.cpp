#include "PeriodicReload.h"

#include "AppRoot.h"
#include "Clock.h"

#include <QPointer>

QCoro::Task<> reloadWhileOpen(QObject *owner, Clock &clock, const AppRoot *root,
                              std::chrono::milliseconds interval, std::function<void()> reload)
{
    const QPointer<QObject> alive(owner);
    const QPointer<const AppRoot> window(root);
    reload();
    while (alive) {
        co_await clock.sleep(interval, owner);
        if (!alive)
            co_return;
        if (window && window->windowVisible())
            reload();
    }
}
