#pragma once

#include <QCoro/QCoroTask>

#include <QObject>

#include <chrono>
#include <functional>

class AppRoot;
class Clock;

// Waits while the window is hidden or minimised: ends at once when it is visible (or there is
// no root), else when it is shown again, when `root` goes or when `owner` is destroyed. No
// timer runs meanwhile, so a client waiting in the tray is not woken by its own loops.
QCoro::Task<> whileWindowHidden(const AppRoot *root, const QObject *owner);

// The reload of an open tab: `reload` runs once at once and then every `interval` while the
// window is visible. While it is hidden the loop waits without a timer and sends nothing;
// shown again, it reloads at once when an interval has passed meanwhile, else when it is due.
// A refresh asked for by keyboard (ScreenCommands::refresh) reloads at once and starts the
// interval again.
// The loop, and its timer, end when `owner` is destroyed.
QCoro::Task<> reloadWhileOpen(QObject *owner, Clock &clock, const AppRoot *root,
                              std::chrono::milliseconds interval, std::function<void()> reload);
