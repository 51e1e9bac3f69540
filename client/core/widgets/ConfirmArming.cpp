#include "ConfirmArming.h"

ConfirmArming::ConfirmArming(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { setArmed(false); });
}

void ConfirmArming::setInterval(int interval)
{
    if (m_timer.interval() == interval)
        return;
    m_timer.setInterval(interval);
    Q_EMIT intervalChanged();
}

void ConfirmArming::click()
{
    if (!m_armed) {
        // start() replaces a pending run of the timer.
        m_timer.start();
        setArmed(true);
        return;
    }
    m_timer.stop();
    setArmed(false);
    Q_EMIT confirmed();
}

void ConfirmArming::setArmed(bool armed)
{
    if (m_armed == armed)
        return;
    m_armed = armed;
    Q_EMIT armedChanged();
}
