#include "ListFocus.h"

#include "PropertyUpdate.h"

#include <QMetaProperty>
#include <QQuickWindow>

#include <functional>

namespace {

// The items below `root` that match, in tree order (which is the tab order), skipping what
// is hidden.
void collect(QQuickItem *root, const std::function<bool(const QQuickItem *)> &matches,
             QList<QQuickItem *> &found)
{
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (!child->isVisible())
            continue;
        if (matches(child))
            found.append(child);
        collect(child, matches, found);
    }
}

// Where the focus goes in `neighbour` when it leaves `focused` in `row`: the control of the same
// type and name at the same place among those (the same button of the next card), else the
// first control that Tab reaches, else the row itself. Disabled controls count: a busy view
// disables them only until its reload has finished.
QQuickItem *counterpart(QQuickItem *row, QQuickItem *focused, QQuickItem *neighbour)
{
    if (focused == row)
        return neighbour;
    const auto same = [focused](const QQuickItem *item) {
        return item->activeFocusOnTab() && item->metaObject() == focused->metaObject()
            && item->objectName() == focused->objectName();
    };
    QList<QQuickItem *> before;
    collect(row, same, before);
    QList<QQuickItem *> candidates;
    collect(neighbour, same, candidates);
    const qsizetype place = before.indexOf(focused);
    if (place >= 0 && place < candidates.size())
        return candidates.at(place);
    if (candidates.isEmpty())
        collect(
            neighbour, [](const QQuickItem *item) { return item->activeFocusOnTab(); }, candidates);
    return candidates.isEmpty() ? neighbour : candidates.constFirst();
}

} // namespace

ListFocus::ListFocus(QObject *rows)
    : QObject(rows)
    , m_rows(rows)
{
    const QMetaObject *meta = rows->metaObject();
    const int model = meta->indexOfProperty("model");
    if (model < 0)
        return;
    const QMetaProperty property = meta->property(model);
    if (property.hasNotifySignal()) {
        const QMetaMethod watch = metaObject()->method(metaObject()->indexOfSlot("watchModel()"));
        connect(rows, property.notifySignal(), this, watch);
    }
    watchModel();
}

void ListFocus::setHeading(QQuickItem *heading)
{
    updateProperty(this, m_heading, heading, &ListFocus::headingChanged);
}

void ListFocus::watchModel()
{
    auto *model = m_rows
        ? qobject_cast<QAbstractItemModel *>(m_rows->property("model").value<QObject *>())
        : nullptr;
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // Before the rows go: the row that holds the focus and its neighbours still exist then.
    if (m_model)
        connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &ListFocus::rowsAboutToBeRemoved);
}

void ListFocus::rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    QQuickItem *focused = focusedItem();
    if (parent.isValid() || !focused)
        return;
    // An item view numbers its rows only when it lays out; after a removal that it has not
    // laid out yet, it would not find the rows by their new index. Only when the focus is in
    // its rows: a refresh that removes many rows elsewhere should not lay it out for each.
    auto *view = qobject_cast<QQuickItem *>(m_rows.data());
    if (view && view->isAncestorOf(focused))
        view->ensurePolished();
    for (int index = first; index <= last; ++index) {
        QQuickItem *row = rowAt(index);
        if (!row || (row != focused && !row->isAncestorOf(focused)))
            continue;
        QQuickItem *neighbour = rowAt(last + 1);
        if (!neighbour)
            neighbour = rowAt(first - 1);
        QQuickItem *target = neighbour ? counterpart(row, focused, neighbour) : m_heading.data();
        if (target)
            target->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
}

QQuickItem *ListFocus::rowAt(int index) const
{
    QQuickItem *row = nullptr;
    if (!m_rows || index < 0)
        return row;
    // Item views build rows by index; a Repeater has them all.
    const QMetaObject *meta = m_rows->metaObject();
    if (meta->indexOfMethod("itemAtIndex(int)") >= 0)
        QMetaObject::invokeMethod(m_rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, index));
    else if (meta->indexOfMethod("itemAt(int)") >= 0)
        QMetaObject::invokeMethod(m_rows, "itemAt", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, index));
    return row;
}

QQuickItem *ListFocus::focusedItem() const
{
    auto *rows = qobject_cast<QQuickItem *>(m_rows.data());
    QQuickWindow *window = rows ? rows->window() : nullptr;
    if (!window)
        return nullptr;
    // Down the chain of focus scopes: a disabled control keeps its place in it, though the
    // window's active focus has gone up to the top.
    QQuickItem *item = window->contentItem();
    while (QQuickItem *inner = item->scopedFocusItem())
        item = inner;
    return item;
}
