#pragma once

#include <QAccessible>
#include <QGuiApplication>
#include <QPoint>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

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

// The first visible item at or below `root` that assistive technology reads as `name`.
inline QQuickItem *findReadAs(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(root);
    if (node && node->text(QAccessible::Name) == name)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findReadAs(child, name))
            return found;
    }
    return nullptr;
}

// The middle of the item in scene coordinates, where a click lands.
inline QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The item's box in scene coordinates.
inline QRectF sceneBox(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The free space between two items: from the bottom of `first` to the top of `second` or, with
// `across`, from the right edge of `first` to the left edge of `second`.
inline qreal gapBetween(const QQuickItem *first, const QQuickItem *second, bool across = false)
{
    const QRectF a = sceneBox(first);
    const QRectF b = sceneBox(second);
    return across ? b.left() - a.right() : b.top() - a.bottom();
}

// Types `text` key by key into the focused item, as a user does (QTest has no keyClicks for
// windows). Latin-1 text only.
inline void type(QWindow *window, const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

// Turns the mouse wheel by one notch at `position` (scene coordinates): down for a negative
// `notches`, up for a positive one.
inline void wheel(QWindow *window, QPoint position, int notches)
{
    QWheelEvent event(position, window->mapToGlobal(position), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &event);
}

} // namespace QuickItems
