#pragma once

#include <QPoint>
#include <QQuickItem>
#include <QString>

// Finding and aiming at the items of a shown QML scene, for tests and tools that drive it.
namespace QuickItems {

// The first item named `objectName` at or below `root`, through the visual tree (items that
// a Loader or a view made are not QObject children of the scene).
inline QQuickItem *find(QQuickItem *root, const QString &objectName)
{
    if (!root || root->objectName() == objectName)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = find(child, objectName))
            return found;
    }
    return nullptr;
}

// The middle of the item in scene coordinates, where a click lands.
inline QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace QuickItems
