#include "ListFocus.h"

#include "PropertyUpdate.h"

#include <QKeyEvent>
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
    if (auto *item = qobject_cast<QQuickItem *>(rows)) {
        connect(item, &QQuickItem::windowChanged, this, &ListFocus::followWindow);
        followWindow();
    }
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

void ListFocus::followWindow()
{
    auto *item = qobject_cast<QQuickItem *>(m_rows.data());
    QQuickWindow *window = item ? item->window() : nullptr;
    if (m_window == window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (!m_window)
        return;
    // The window sees a key before any item does: Tab is taken before Qt moves the focus
    // along its chain, and an arrow before a row's control could use it.
    m_window->installEventFilter(this);
    connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &ListFocus::focusMoved);
}

QQuickItem *ListFocus::container() const
{
    auto *rows = qobject_cast<QQuickItem *>(m_rows.data());
    if (!rows)
        return nullptr;
    if (auto *content = rows->property("contentItem").value<QQuickItem *>())
        return content;
    return rows->parentItem();
}

QQuickItem *ListFocus::rowOf(QQuickItem *item) const
{
    QQuickItem *holder = container();
    if (!holder || !item)
        return nullptr;
    for (; item; item = item->parentItem()) {
        if (item->parentItem() == holder)
            return item == m_rows ? nullptr : item;
    }
    return nullptr;
}

QQuickItem *ListFocus::target(QQuickItem *row)
{
    if (!row)
        return nullptr;
    if (auto *loaded = row->property("item").value<QQuickItem *>())
        return loaded;
    return row;
}

int ListFocus::rowCount() const
{
    return m_rows ? m_rows->property("count").toInt() : 0;
}

int ListFocus::indexOf(QQuickItem *row) const
{
    if (!m_rows || !row)
        return -1;
    const QMetaObject *meta = m_rows->metaObject();
    if (meta->indexOfMethod("indexAt(qreal,qreal)") >= 0) {
        int index = -1;
        QMetaObject::invokeMethod(m_rows, "indexAt", Q_RETURN_ARG(int, index),
                                  Q_ARG(qreal, row->x() + row->width() / 2),
                                  Q_ARG(qreal, row->y() + row->height() / 2));
        return index;
    }
    const int count = rowCount();
    for (int index = 0; index < count; ++index) {
        if (rowAt(index) == row)
            return index;
    }
    return -1;
}

QQuickItem *ListFocus::builtRowAt(int index)
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    QQuickItem *row = rowAt(index);
    if (!row) {
        Q_EMIT revealRequested(index);
        if (auto *view = qobject_cast<QQuickItem *>(m_rows.data()))
            QMetaObject::invokeMethod(view, "forceLayout");
        row = rowAt(index);
    }
    return row;
}

void ListFocus::focusMoved()
{
    QQuickItem *row = rowOf(m_window ? m_window->activeFocusItem() : nullptr);
    if (!row)
        return;
    const int index = indexOf(row);
    if (index >= 0 && index != m_current) {
        m_current = index;
        Q_EMIT currentChanged();
    }
}

bool ListFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    QQuickItem *focused = m_window->activeFocusItem();
    if (!focused)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier)
        return tab(focused, true);
    if (key->key() == Qt::Key_Backtab
        || (key->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier))
        return tab(focused, false);
    if (modifiers == Qt::NoModifier)
        return arrow(focused, key->key());
    return false;
}

bool ListFocus::tab(QQuickItem *focused, bool forward)
{
    QQuickItem *from = rowOf(focused);
    QQuickItem *candidate = focused;
    // Qt's own chain, with the other rows passed over; it comes round again at the latest
    // after every item once.
    for (int step = 0; step < 10000; ++step) {
        candidate = candidate->nextItemInFocusChain(forward);
        if (!candidate || candidate == focused)
            return false;
        QQuickItem *row = rowOf(candidate);
        if (!row || row == from) {
            // Outside the list, or within the row that has the focus: Qt's own step.
            if (step == 0)
                return false;
            candidate->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (from)
            continue;
        // Into the list from outside: at its current row, whichever way.
        QQuickItem *entry = target(builtRowAt(qBound(0, m_current, rowCount() - 1)));
        if (!entry)
            entry = candidate;
        if (entry == candidate && step == 0)
            return false;
        entry->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

bool ListFocus::arrow(QQuickItem *focused, int key)
{
    QQuickItem *row = rowOf(focused);
    if (!row || target(row) != focused)
        return false;
    const int index = indexOf(row);
    const int count = rowCount();
    if (index < 0 || count == 0)
        return false;
    // In a grid a line is as many rows as fit side by side.
    int line = 1;
    const qreal cellWidth = m_rows->property("cellWidth").toReal();
    if (cellWidth > 0)
        line = qMax(1, int(qobject_cast<QQuickItem *>(m_rows.data())->width() / cellWidth));
    int next = index;
    switch (key) {
    case Qt::Key_Up:
        next = index - line;
        break;
    case Qt::Key_Down:
        next = index + line;
        break;
    case Qt::Key_Left:
        next = index - 1;
        break;
    case Qt::Key_Right:
        next = index + 1;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = count - 1;
        break;
    default:
        return false;
    }
    // At either end the key stays with the row: nothing moves.
    if (next < 0 || next >= count)
        return true;
    if (QQuickItem *entry = target(builtRowAt(next)))
        entry->forceActiveFocus(Qt::TabFocusReason);
    return true;
}
