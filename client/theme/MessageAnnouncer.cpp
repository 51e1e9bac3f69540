#include "MessageAnnouncer.h"

#include <QAccessible>

MessageAnnouncer::MessageAnnouncer(QObject *parent)
    : QObject(parent)
{
}

void MessageAnnouncer::setLine(QQuickItem *line)
{
    if (m_line == line)
        return;
    m_line = line;
    Q_EMIT lineChanged();
}

void MessageAnnouncer::setText(const QString &text)
{
    if (m_text == text)
        return;
    const bool replaced = !m_text.isEmpty() && !text.isEmpty();
    m_text = text;
    Q_EMIT textChanged();
    // Later, once the line's accessible name has taken the text too; several changes in one
    // go are announced once, with the last text.
    if (replaced && !m_pending) {
        m_pending = true;
        QMetaObject::invokeMethod(this, &MessageAnnouncer::announce, Qt::QueuedConnection);
    }
}

void MessageAnnouncer::componentComplete()
{
    if (!m_text.isEmpty() && !m_pending) {
        m_pending = true;
        QMetaObject::invokeMethod(this, &MessageAnnouncer::announce, Qt::QueuedConnection);
    }
}

void MessageAnnouncer::announce()
{
    m_pending = false;
    // Empty, the line went away; hidden (its form or tab closed), it has nothing to say.
    if (!m_line || m_text.isEmpty() || !m_line->isVisible() || !m_line->window())
        return;
    QAccessibleEvent shown(m_line.data(), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
