#pragma once

#include <QCoro/QCoroTask>

#include <QObject>

#include <chrono>
#include <functional>

class AppRoot;
class Clock;

// The reload of an open tab: `reload` runs once at once and then at every `interval`, but
// a firing while the window is hidden or minimised is skipped, so a client waiting in the
// tray sends nothing. The loop, and its timer, end when `owner` is destroyed.
QCoro::Task<> reloadWhileOpen(QObject *owner, Clock &clock, const AppRoot *root,
                              std::chrono::milliseconds interval, std::function<void()> reload);
