#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>

class QQmlEngine;

// Gives back memory while the main window sits hidden in the notification area. Shortly
// after the window hides, the QML engine collects its garbage and drops the compiled files
// that nothing uses any more (those of tabs and screens left since), the pixmap cache is
// emptied, and the C heap returns its free pages to the system. Nothing runs while the window
// stays hidden after that.
//
// The window's items and its scene graph stay: rebuilding them made showing the window again
// far slower, for little memory (see the README). The software renderer that the program
// draws with holds no graphics context that could be given back.
class HiddenWindowRelease : public QObject
{
    Q_OBJECT

public:
    // Lets the last frame and the deletions that hiding starts finish first.
    static constexpr std::chrono::milliseconds Delay{500};

    HiddenWindowRelease(QQuickWindow *window, QQmlEngine &engine, QObject *parent = nullptr);

    // Emitted after each release, for tests.
    Q_SIGNAL void released();

private:
    void followVisibility();
    void release();

    // Only its visibility is read: the last change comes while the window is being destroyed.
    QPointer<QWindow> m_window;
    QQmlEngine &m_engine;
    QTimer m_delay;
};
