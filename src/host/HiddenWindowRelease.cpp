#include "HiddenWindowRelease.h"

#include <QPixmapCache>
#include <QQmlEngine>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

HiddenWindowRelease::HiddenWindowRelease(QQuickWindow *window, QQmlEngine &engine, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_engine(engine)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(Delay);
    connect(&m_delay, &QTimer::timeout, this, &HiddenWindowRelease::release);
    connect(window, &QWindow::visibleChanged, this, &HiddenWindowRelease::followVisibility);
}

void HiddenWindowRelease::followVisibility()
{
    if (m_window && !m_window->isVisible())
        m_delay.start();
    else
        m_delay.stop();
}

void HiddenWindowRelease::release()
{
    if (!m_window || m_window->isVisible())
        return;
    // Objects of tabs and screens left are deleted only by the garbage collector; until then
    // they hold their compiled files.
    m_engine.collectGarbage();
    m_engine.trimComponentCache();
    // Left alone, the pixmap cache shrinks a quarter at a time on its own timer, waking the
    // hidden program every ten seconds until it is empty.
    QPixmapCache::clear();
#if defined(__GLIBC__)
    // glibc keeps freed memory for later allocations; the window will not need it for a while.
    malloc_trim(0);
#endif
    Q_EMIT released();
}
