/*
 * Copies a control's parent, geometry, stacking and state onto a sibling item that carries the
 * forbidden cursor. A change of parent runs follow(), which moves the item and then calls cover();
 * changes of place, size or state run cover() alone.
 */
#include "DisabledCursor.h"

#include <private/qquickitem_p.h>

DisabledCursor::DisabledCursor(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Layouts and positioners leave the stand-in out, as they do a Repeater.
    QQuickItemPrivate::get(this)->setTransparentForPositioner(true);
    setCursor(Qt::ForbiddenCursor);
    setVisible(false);
}

void DisabledCursor::setControl(QQuickItem *control)
{
    if (m_control == control)
        return;
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    if (control) {
        connect(control, &QQuickItem::parentChanged, this, &DisabledCursor::follow);
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::zChanged,
                            &QQuickItem::widthChanged, &QQuickItem::heightChanged,
                            &QQuickItem::enabledChanged, &QQuickItem::visibleChanged})
            connect(control, signal, this, &DisabledCursor::cover);
    }
    if (isComponentComplete())
        follow();
    Q_EMIT controlChanged();
}

void DisabledCursor::componentComplete()
{
    QQuickItem::componentComplete();
    follow();
}

void DisabledCursor::follow()
{
    setParentItem(m_control ? m_control->parentItem() : nullptr);
    cover();
}

void DisabledCursor::cover()
{
    // Until follow() has run, this item can still be a child of the control, where the control's
    // position would be in the wrong coordinates.
    if (!m_control || parentItem() != m_control->parentItem()) {
        setVisible(false);
        return;
    }
    setPosition(m_control->position());
    setSize(m_control->size());
    // Siblings with equal z stack in the order they were added, so this one, moved in after the
    // control, lies over it.
    setZ(m_control->z());
    setVisible(m_control->isVisible() && !m_control->isEnabled());
}
