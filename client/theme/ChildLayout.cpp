#include "ChildLayout.h"

#include <private/qquickitem_p.h>

ChildLayout::ChildLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
}

ChildLayout::~ChildLayout()
{
    // ~QQuickItem hides the children as it lets them go, when this part of the object is
    // already gone; their signals must not reach it any more.
    const auto children = childItems();
    for (QQuickItem *child : children)
        disconnect(child, nullptr, this, nullptr);
}

void ChildLayout::relayoutParentOf(QQuickItem *item)
{
    if (!item)
        return;
    if (auto *layout = qobject_cast<ChildLayout *>(item->parentItem()))
        layout->polish();
}

qreal ChildLayout::naturalWidth(const QQuickItem *item)
{
    return item->implicitWidth() > 0 ? item->implicitWidth() : item->width();
}

qreal ChildLayout::naturalHeight(const QQuickItem *item)
{
    return item->implicitHeight() > 0 ? item->implicitHeight() : item->height();
}

void ChildLayout::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemChildAddedChange) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void ChildLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A width set from outside needs a new arrangement; the implicit width this layout
    // sets for itself while arranging does not.
    if (!m_arranging && newGeometry.width() != oldGeometry.width())
        polish();
}

void ChildLayout::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

void ChildLayout::updatePolish()
{
    QList<QQuickItem *> items;
    const auto children = childItems();
    for (QQuickItem *child : children) {
        // A Repeater is an item too, but only a source of siblings; it takes no place, and
        // neither does a stand-in such as DisabledCursor.
        if (child->isVisible() && !child->inherits("QQuickRepeater")
            && !QQuickItemPrivate::get(child)->isTransparentForPositioner())
            items.append(child);
    }
    m_arranging = true;
    arrange(items);
    m_arranging = false;
}

void ChildLayout::childChanged()
{
    if (!m_arranging)
        polish();
}

void ChildLayout::watch(QQuickItem *child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &ChildLayout::childChanged);
    connect(child, &QQuickItem::implicitHeightChanged, this, &ChildLayout::childChanged);
    connect(child, &QQuickItem::widthChanged, this, &ChildLayout::childChanged);
    connect(child, &QQuickItem::heightChanged, this, &ChildLayout::childChanged);
    connect(child, &QQuickItem::visibleChanged, this, &ChildLayout::childChanged);
}
