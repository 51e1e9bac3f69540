/*
 * Turns each close request on the watched window into a hide.
 */
#include "MainWindowKeeper.h"

#include <QEvent>

MainWindowKeeper::MainWindowKeeper(QWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    window->installEventFilter(this);
}

void MainWindowKeeper::showMainWindow(QWindow *window)
{
    if (!window)
        return;
    // Clears only the minimized bit, so a window that was also maximized comes back maximized.
    if (window->windowStates().testFlag(Qt::WindowMinimized))
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

bool MainWindowKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the event from the window; ignoring it marks the close as refused.
    if (watched == m_window && event->type() == QEvent::Close) {
        event->ignore();
        m_window->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
