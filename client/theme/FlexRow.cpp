/*
 * Lays items out in lines from left to right. arrange() gives the items their starting widths,
 * then fills one line at a time, hands out its free width and places its items before moving down.
 * The setters only request a polish, so several changes in one frame share a pass; the attached
 * ones reach the row through their item's parent.
 */
#include "FlexRow.h"

#include "PropertyUpdate.h"

#include <algorithm>
#include <cmath>
#include <span>

FlexRow::FlexRow(QQuickItem *parent)
    : ChildLayout(parent)
{
}

void FlexRow::setSpacing(qreal spacing)
{
    if (updateProperty(this, m_spacing, spacing, &FlexRow::spacingChanged))
        polish();
}

void FlexRow::setJustify(Justify justify)
{
    if (updateProperty(this, m_justify, justify, &FlexRow::justifyChanged))
        polish();
}

FlexRowAttached *FlexRow::qmlAttachedProperties(QObject *object)
{
    return new FlexRowAttached(object);
}

namespace {
struct Entry {
    QQuickItem *item;
    qreal grow;
    qreal size;
};
} // namespace

void FlexRow::arrange(const QList<QQuickItem *> &items)
{
    QList<Entry> entries;
    entries.reserve(items.size());
    qreal oneLine = 0;
    for (QQuickItem *item : items) {
        // With false no attached object is created; an item without one gets grow 0 and its
        // natural width.
        const auto *flex
            = qobject_cast<FlexRowAttached *>(qmlAttachedPropertiesObject<FlexRow>(item, false));
        const qreal grow = flex ? std::max<qreal>(flex->grow(), 0) : 0;
        // Whole pixels, rounded up: a text narrowed by a fraction would wrap.
        const qreal size
            = std::ceil(flex && flex->basis() >= 0 ? flex->basis() : naturalWidth(item));
        entries.append({item, grow, size});
        oneLine += size;
    }
    if (!entries.isEmpty())
        oneLine += m_spacing * qreal(entries.size() - 1);
    // Without a width of its own the row takes its one-line width.
    setImplicitWidth(oneLine);
    // Read only now, since setting the implicit width can change width().
    const qreal available = std::max<qreal>(width(), 0);

    const std::span<Entry> all(entries.data(), size_t(entries.size()));
    qreal top = 0;
    size_t first = 0;
    while (first < all.size()) {
        // Fill a line while the next item still fits; a line holds at least one item.
        size_t end = first + 1;
        qreal used = all[first].size;
        // With width 200, spacing 10 and sizes 90, 90 and 50, two items use 190; the third would
        // need 250 and starts the next line.
        while (end < all.size() && used + m_spacing + all[end].size <= available) {
            used += m_spacing + all[end].size;
            ++end;
        }
        const std::span<Entry> line = all.subspan(first, end - first);
        qreal free = available - used;
        qreal growSum = 0;
        for (const Entry &entry : line)
            growSum += entry.grow;
        if (free > 0 && growSum > 0) {
            for (Entry &entry : line)
                entry.size += free * entry.grow / growSum;
            free = 0;
        }
        // Growth has already used up the free width, so this spreads only lines without it: three
        // items of 50 in 200 at spacing 10 leave 30, giving gaps of 25.
        const qreal gap = m_justify == SpaceBetween && line.size() > 1 && free > 0
            ? m_spacing + free / qreal(line.size() - 1)
            : m_spacing;

        // Edges are rounded, not sizes, so that rounding never adds up past the row's end.
        qreal lineHeight = 0;
        qreal x = 0;
        for (const Entry &entry : line) {
            const qreal size = std::min(entry.size, available);
            entry.item->setX(std::round(x));
            // Items of 92.5 and 97.5 with a gap of 10 in 200 become 93 and 97 wide; rounding the
            // sizes would give 93 and 98, one pixel too many.
            entry.item->setWidth(std::round(x + size) - std::round(x));
            // Read after setWidth(), because wrapping text can change its height with its width.
            lineHeight = std::max(lineHeight, entry.item->height());
            x += size + gap;
        }
        lineHeight = std::round(lineHeight);
        for (const Entry &entry : line)
            entry.item->setY(top + std::round((lineHeight - entry.item->height()) / 2));
        top += lineHeight + m_spacing;
        first = end;
    }
    // The last line added a spacing below itself, which is taken off again.
    setImplicitHeight(entries.isEmpty() ? 0 : top - m_spacing);
}

FlexRowAttached::FlexRowAttached(QObject *object)
    : QObject(object)
    , m_item(qobject_cast<QQuickItem *>(object))
{
}

void FlexRowAttached::setGrow(qreal grow)
{
    if (updateProperty(this, m_grow, grow, &FlexRowAttached::growChanged))
        ChildLayout::relayoutParentOf(m_item);
}

void FlexRowAttached::setBasis(qreal basis)
{
    if (updateProperty(this, m_basis, basis, &FlexRowAttached::basisChanged))
        ChildLayout::relayoutParentOf(m_item);
}
