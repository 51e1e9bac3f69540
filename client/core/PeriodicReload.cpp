/*
 * Runs a reload at once and then whenever it is due, suspending in between on a clock sleep or,
 * while the window is hidden, on window and lifetime signals. After a wait, the owner, the window,
 * its visibility and the due time are checked anew.
 */
#include "PeriodicReload.h"

#include "AppRoot.h"
#include "Clock.h"

#include <QPointer>

QCoro::Task<> whileWindowHidden(const AppRoot *root, const QObject *owner)
{
    if (!root || !owner || root->windowVisible())
        co_return;
    Sleeper sleeper;
    QObject::connect(owner, &QObject::destroyed, &sleeper, &Sleeper::wake);
    QObject::connect(root, &QObject::destroyed, &sleeper, &Sleeper::wake);
    QObject::connect(root, &AppRoot::windowVisibleChanged, &sleeper, [&sleeper, root] {
        if (root->windowVisible())
            sleeper.wake();
    });
    co_await sleeper;
}

QCoro::Task<> reloadWhileOpen(QObject *owner, Clock &clock, const AppRoot *root,
                              std::chrono::milliseconds interval, std::function<void()> reload)
{
    const QPointer<QObject> alive(owner);
    const QPointer<const AppRoot> window(root);
    reload();
    auto due = clock.now() + interval;
    // A refresh by keyboard reloads at once and starts the interval again. The connection
    // ends with the loop.
    QObject refreshes;
    if (root) {
        QObject::connect(&root->commands(), &ScreenCommands::refreshRequested, &refreshes,
                         [&reload, &due, &clock, interval] {
                             reload();
                             due = clock.now() + interval;
                         });
    }
    // Without a window there is nobody to reload for.
    while (alive && window) {
        if (!window->windowVisible()) {
            co_await whileWindowHidden(window, owner);
            if (!alive)
                co_return;
            continue;
        }
        const auto now = clock.now();
        if (now >= due) {
            reload();
            // Counting from now, not from the old due time, turns all intervals missed while
            // hidden into one reload.
            due = now + interval;
            continue;
        }
        // A refresh may move `due` during this sleep: with an interval of 60 s and a refresh at 40
        // s, the loop wakes at 60 and sleeps on until 100.
        co_await clock.sleep(due - now, owner);
    }
}
