#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>

// Gives the heap's free pages back once the shown window has settled. Building a screen or a
// tab, and leaving the one before, frees much more than stays in use (the parsed answers, the
// items and bindings of what was left), and glibc keeps all of it for later allocations: after
// a visit to every tab the program held 15 MB more than on the main screen it came back to.
// A while after the last frame the C heap returns its free pages. It runs once per quiet spell,
// never while frames come (a scroll, an animation), and nothing runs while nothing is drawn.
class SettledHeapTrim : public QObject
{
    Q_OBJECT

public:
    // Long enough that a scroll or a typed word is over, short enough to come before the
    // player looks away.
    static constexpr std::chrono::milliseconds Quiet{2000};

    SettledHeapTrim(QQuickWindow *window, QObject *parent = nullptr);

    // Emitted after each trim, for tests.
    Q_SIGNAL void trimmed();

private:
    void trim();

    QPointer<QQuickWindow> m_window;
    QTimer m_quiet;
};
