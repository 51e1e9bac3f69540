#pragma once

#include "ChildLayout.h"

class ResponsiveGridAttached;

// A grid with as many columns of at least `minColumnWidth` as fit; the columns share the
// whole width. Children fill their cell's width and are placed row by row; a row is as high
// as its highest child, and `alignment` says how the others sit in it. A child with
// `ResponsiveGrid.fullRow` set takes a row of its own across all columns.
class ResponsiveGrid : public ChildLayout
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(ResponsiveGridAttached)
    Q_PROPERTY(qreal minColumnWidth READ minColumnWidth WRITE setMinColumnWidth NOTIFY
                   minColumnWidthChanged)
    Q_PROPERTY(
        qreal columnSpacing READ columnSpacing WRITE setColumnSpacing NOTIFY columnSpacingChanged)
    Q_PROPERTY(qreal rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY rowSpacingChanged)
    Q_PROPERTY(Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)

public:
    enum Alignment {
        Stretch, // every child as high as its row
        Top,
        Center,
        Bottom,
    };
    Q_ENUM(Alignment)

    explicit ResponsiveGrid(QQuickItem *parent = nullptr);

    qreal minColumnWidth() const { return m_minColumnWidth; }
    void setMinColumnWidth(qreal width);
    qreal columnSpacing() const { return m_columnSpacing; }
    void setColumnSpacing(qreal spacing);
    qreal rowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(qreal spacing);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);
    int columns() const { return m_columns; }

    // Columns of at least `minColumnWidth` that fit into `width`; at least one. For views
    // (a GridView of many cells) that need the same rule without this item.
    static int columnsFor(qreal width, qreal minColumnWidth, qreal spacing);

    static ResponsiveGridAttached *qmlAttachedProperties(QObject *object);

Q_SIGNALS:
    void minColumnWidthChanged();
    void columnSpacingChanged();
    void rowSpacingChanged();
    void alignmentChanged();
    void columnsChanged();

protected:
    void arrange(const QList<QQuickItem *> &items) override;

private:
    qreal m_minColumnWidth = 0;
    qreal m_columnSpacing = 0;
    qreal m_rowSpacing = 0;
    Alignment m_alignment = Stretch;
    int m_columns = 1;
};

class ResponsiveGridAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // The child spans all columns in a row of its own.
    Q_PROPERTY(bool fullRow READ fullRow WRITE setFullRow NOTIFY fullRowChanged)

public:
    explicit ResponsiveGridAttached(QObject *object);

    bool fullRow() const { return m_fullRow; }
    void setFullRow(bool fullRow);

    // ResponsiveGrid.columnsFor(…) in QML, for views that lay out many cells themselves.
    Q_INVOKABLE int columnsFor(qreal width, qreal minColumnWidth, qreal spacing) const
    {
        return ResponsiveGrid::columnsFor(width, minColumnWidth, spacing);
    }

Q_SIGNALS:
    void fullRowChanged();

private:
    QQuickItem *m_item;
    bool m_fullRow = false;
};
