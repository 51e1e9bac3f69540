#pragma once

#include <QList>
#include <QQuickItem>
#include <QtQmlIntegration>

// Base of the theme's wrapping layouts. It arranges its visible children again, once per
// frame, whenever one of them is added, removed, shown, hidden or changes size, and when the
// layout's own width changes.
class ChildLayout : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ChildLayout(QQuickItem *parent = nullptr);
    ~ChildLayout() override;

    // Asks the layout holding `item`, if any, to arrange again.
    static void relayoutParentOf(QQuickItem *item);

protected:
    // Places `items` (the visible children, in order) and sets the implicit size.
    virtual void arrange(const QList<QQuickItem *> &items) { Q_UNUSED(items) }

    // A child's own width: its implicit width, or its set width when it has none (a plain
    // Rectangle with a width).
    static qreal naturalWidth(const QQuickItem *item);
    static qreal naturalHeight(const QQuickItem *item);

    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;
    void updatePolish() override;

private:
    void childChanged();
    void watch(QQuickItem *child);

    // Set while arranging: the sizes this layout gives its children must not ask for
    // another pass.
    bool m_arranging = false;
};
