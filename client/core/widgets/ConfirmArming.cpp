/*
 * Runs a two-click confirmation: the first click() arms and starts the single-shot timer, and a
 * second click, the timeout or disarmAll() disarms. All of them go through setArmed(), which keeps
 * the flag, the shared list and armedChanged in step. Only the second click emits confirmed().
 */
#include "ConfirmArming.h"

#include "ShortcutNames.h"

#include <QList>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The buttons armed right now. There are seldom more than one, all on the one window.
QList<ConfirmArming *> &armedNow()
{
    static QList<ConfirmArming *> armed;
    return armed;
}

} // namespace

ConfirmArming::ConfirmArming(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { setArmed(false); });
}

ConfirmArming::~ConfirmArming()
{
    armedNow().removeAll(this);
}

bool ConfirmArming::disarmAll()
{
    // Emptying the shared list first keeps this loop's list unchanged while setArmed() removes
    // entries from the shared one, and leaves the old entries for the return value.
    const QList<ConfirmArming *> armed = std::exchange(armedNow(), {});
    for (ConfirmArming *each : armed) {
        each->m_timer.stop();
        each->setArmed(false);
    }
    return !armed.isEmpty();
}

QString ConfirmArming::keys() const
{
    return m_armed ? ShortcutNames::escape() : QString();
}

QString ConfirmArming::description() const
{
    return m_armed ? u"Scharf. Bestätigen: noch einmal drücken. Abbrechen: %1."_s.arg(keys())
                   : QString();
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
    // Without this check a repeated call would add a second list entry and signal a change that
    // did not happen.
    if (m_armed == armed)
        return;
    m_armed = armed;
    if (armed)
        armedNow().append(this);
    else
        armedNow().removeAll(this);
    Q_EMIT armedChanged();
}
