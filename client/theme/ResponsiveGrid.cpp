/*
 * Lays out child items in columns, as many as the width allows. The setters store a value and,
 * when it changed, ask for a polish, so several changes before the next frame cost one pass.
 * arrange() cuts the items into rows, sets positions and widths across each row before its
 * heights, and publishes the column count and implicit size.
 */
#include "ResponsiveGrid.h"

#include "PropertyUpdate.h"

#include <algorithm>
#include <cmath>

ResponsiveGrid::ResponsiveGrid(QQuickItem *parent)
    : ChildLayout(parent)
{
}

void ResponsiveGrid::setMinColumnWidth(qreal width)
{
    if (updateProperty(this, m_minColumnWidth, width, &ResponsiveGrid::minColumnWidthChanged))
        polish();
}

void ResponsiveGrid::setColumnSpacing(qreal spacing)
{
    if (updateProperty(this, m_columnSpacing, spacing, &ResponsiveGrid::columnSpacingChanged))
        polish();
}

void ResponsiveGrid::setRowSpacing(qreal spacing)
{
    if (updateProperty(this, m_rowSpacing, spacing, &ResponsiveGrid::rowSpacingChanged))
        polish();
}

void ResponsiveGrid::setAlignment(Alignment alignment)
{
    if (updateProperty(this, m_alignment, alignment, &ResponsiveGrid::alignmentChanged))
        polish();
}

int ResponsiveGrid::columnsFor(qreal width, qreal minColumnWidth, qreal spacing)
{
    if (minColumnWidth <= 0 || width <= minColumnWidth)
        return 1;
    // n columns need n * minColumnWidth + (n - 1) * spacing, hence the one spacing added on both
    // sides. A width of 640 with a minimum of 200 and a spacing of 20 gives 660 / 220 = 3 columns;
    // 639 gives 2.
    return std::max(1, int(std::floor((width + spacing) / (minColumnWidth + spacing))));
}

ResponsiveGridAttached *ResponsiveGrid::qmlAttachedProperties(QObject *object)
{
    return new ResponsiveGridAttached(object);
}

namespace {
bool spansRow(QQuickItem *item)
{
    // With false no attached object is created, so a child that never used ResponsiveGrid gives
    // null and counts as an ordinary cell.
    const auto *grid = qobject_cast<ResponsiveGridAttached *>(
        qmlAttachedPropertiesObject<ResponsiveGrid>(item, false));
    return grid && grid->fullRow();
}
} // namespace

void ResponsiveGrid::arrange(const QList<QQuickItem *> &items)
{
    // Without a width of its own the grid is one column of the smallest width wide.
    setImplicitWidth(std::max<qreal>(m_minColumnWidth, 0));
    const qreal available = std::max<qreal>(width(), 0);
    const int columns = columnsFor(available, m_minColumnWidth, m_columnSpacing);
    updateProperty(this, m_columns, columns, &ResponsiveGrid::columnsChanged);
    // Distance between the left edges of neighbouring columns. A width of 100 in three columns
    // without spacing gives 33.3, so edges at 0, 33, 67 and 100 and widths of 33, 34 and 33.
    const qreal pitch = (available + m_columnSpacing) / columns;
    // Edges on whole pixels; a column's width absorbs the rounding.
    const auto left = [&](int column) { return std::round(column * pitch); };
    const auto right
        = [&](int column) { return std::round((column + 1) * pitch - m_columnSpacing); };

    qreal top = 0;
    qsizetype first = 0;
    while (first < items.size()) {
        const bool wide = spansRow(items[first]);
        qsizetype end = first + 1;
        // A row ends when its columns are full or before a full-row child, which leaves the cells
        // ahead of that child empty.
        while (!wide && end < items.size() && end - first < columns && !spansRow(items[end]))
            ++end;

        qreal rowHeight = 0;
        for (qsizetype i = first; i < end; ++i) {
            const int column = int(i - first);
            QQuickItem *item = items[i];
            item->setX(left(column));
            item->setWidth((wide ? right(columns - 1) : right(column)) - left(column));
            rowHeight = std::max(rowHeight, std::round(naturalHeight(item)));
        }
        // Needs a second pass: the row's height is known only after each child was measured at its
        // final width.
        for (qsizetype i = first; i < end; ++i) {
            QQuickItem *item = items[i];
            const qreal height
                = m_alignment == Stretch ? rowHeight : std::round(naturalHeight(item));
            item->setHeight(height);
            const qreal slack = rowHeight - height;
            item->setY(top
                       + (m_alignment == Bottom       ? slack
                              : m_alignment == Center ? std::round(slack / 2)
                                                      : 0));
        }
        top += rowHeight + m_rowSpacing;
        first = end;
    }
    // Each row added a spacing below itself, so the last one is taken off; without rows there is
    // none to take.
    setImplicitHeight(items.isEmpty() ? 0 : top - m_rowSpacing);
}

ResponsiveGridAttached::ResponsiveGridAttached(QObject *object)
    : QObject(object)
    , m_item(qobject_cast<QQuickItem *>(object))
{
}

void ResponsiveGridAttached::setFullRow(bool fullRow)
{
    if (updateProperty(this, m_fullRow, fullRow, &ResponsiveGridAttached::fullRowChanged))
        ChildLayout::relayoutParentOf(m_item);
}
