#pragma once

#include "ChildLayout.h"

class FlexRowAttached;

// A line of items that wraps onto further lines when the width runs out; items are centred
// vertically in their line and `spacing` apart in both directions. An item takes its
// natural width, or `FlexRow.basis` when set; items with a `FlexRow.grow` share the free
// width of their line in proportion to it. An item wider than the row is narrowed to the
// row's width, so wrapping text inside it wraps.
class FlexRow : public ChildLayout
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(FlexRowAttached)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(Justify justify READ justify WRITE setJustify NOTIFY justifyChanged)

public:
    enum Justify {
        Start, // lines start at the left edge
        SpaceBetween, // first item at the left, last at the right, the rest spread between
    };
    Q_ENUM(Justify)

    explicit FlexRow(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    Justify justify() const { return m_justify; }
    void setJustify(Justify justify);

    static FlexRowAttached *qmlAttachedProperties(QObject *object);

Q_SIGNALS:
    void spacingChanged();
    void justifyChanged();

protected:
    void arrange(const QList<QQuickItem *> &items) override;

private:
    qreal m_spacing = 0;
    Justify m_justify = Start;
};

// How one item of a FlexRow is sized.
class FlexRowAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // Share of the line's free width; 0 keeps the item at its basis.
    Q_PROPERTY(qreal grow READ grow WRITE setGrow NOTIFY growChanged)
    // Width before growing; negative means the item's natural width.
    Q_PROPERTY(qreal basis READ basis WRITE setBasis NOTIFY basisChanged)

public:
    explicit FlexRowAttached(QObject *object);

    qreal grow() const { return m_grow; }
    void setGrow(qreal grow);
    qreal basis() const { return m_basis; }
    void setBasis(qreal basis);

Q_SIGNALS:
    void growChanged();
    void basisChanged();

private:
    QQuickItem *m_item;
    qreal m_grow = 0;
    qreal m_basis = -1;
};
