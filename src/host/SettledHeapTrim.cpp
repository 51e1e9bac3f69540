#include "SettledHeapTrim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

SettledHeapTrim::SettledHeapTrim(QQuickWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(Quiet);
    connect(&m_quiet, &QTimer::timeout, this, &SettledHeapTrim::trim);
    // A renderer may swap on a thread of its own; the timer lives on this one.
    connect(
        window, &QQuickWindow::frameSwapped, this, [this] { m_quiet.start(); },
        Qt::QueuedConnection);
}

// Only the trim: collecting the QML engine's garbage here as well gave back no more after a
// visit to every tab, and the program then held more once hidden.
void SettledHeapTrim::trim()
{
    // Hidden, HiddenWindowRelease does this and more.
    if (!m_window || !m_window->isVisible())
        return;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    Q_EMIT trimmed();
}
