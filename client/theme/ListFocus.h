#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQmlIntegration>

// Keeps the keyboard focus in a list when the row that holds it goes, as after an action that
// removed its record: the focus moves to the same control of the next row, else of the
// previous one, and to `heading` when no row is left. Without this it would fall out of the
// list, back to the top of the window.
//
// It also makes the list one stop of the Tab order, as lists are in desktop programs: Tab
// reaches the row last focused (the first at the start), Tab again that row's own controls,
// then whatever follows the list; the other rows and their controls are passed over. On a row,
// the arrow keys move to the previous or next one (in a grid Up and Down move by a line),
// Home and End to the first and last. Rows that an item view has not built are asked for with
// revealRequested(index) first, so a long list still builds only the rows in sight. A row
// takes the focus itself (activeFocusOnTab, a name and its content as description); a Loader
// row hands it to its item.
//
// Attached to the Repeater or item view that makes the rows from a list model:
//     Repeater { model: tab.members; ListFocus.heading: title }
// A list that disappears with its last row names a heading that stays in sight.
class ListFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ListFocus is attached to the Repeater or view that makes a list's rows.")
    QML_ATTACHED(ListFocus)
    Q_PROPERTY(QQuickItem *heading READ heading WRITE setHeading NOTIFY headingChanged)
    // The row that Tab enters the list at.
    Q_PROPERTY(int current READ current NOTIFY currentChanged)

public:
    explicit ListFocus(QObject *rows);

    static ListFocus *qmlAttachedProperties(QObject *rows) { return new ListFocus(rows); }

    QQuickItem *heading() const { return m_heading; }
    void setHeading(QQuickItem *heading);
    int current() const { return m_current; }

Q_SIGNALS:
    void headingChanged();
    void currentChanged();
    // The row at `index` is wanted but not built; the view builds it (scrolls it into sight).
    void revealRequested(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // Follows the model that the rows are made from.
    void watchModel();

private:
    // The item that holds the rows: a Repeater's parent, an item view's content item.
    QQuickItem *container() const;
    // The row that `item` lies in (or is), or null outside the list.
    QQuickItem *rowOf(QQuickItem *item) const;
    // What takes the focus for a row: the row, or the item of a Loader row.
    static QQuickItem *target(QQuickItem *row);
    int indexOf(QQuickItem *row) const;
    int rowCount() const;
    // The row at `index`, built first when the view has not.
    QQuickItem *builtRowAt(int index);
    // A Tab or Backtab from the window's focus item: true when it was taken here.
    bool tab(QQuickItem *focused, bool forward);
    bool arrow(QQuickItem *focused, int key);
    void followWindow();
    void focusMoved();

    void rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    // The row item at `index`, while it exists.
    QQuickItem *rowAt(int index) const;
    // The item that holds the window's keyboard focus, also while it is disabled (a busy
    // view disables its buttons, and they take the focus back when enabled again).
    QQuickItem *focusedItem() const;

    QPointer<QObject> m_rows;
    QPointer<QAbstractItemModel> m_model;
    QPointer<QQuickItem> m_heading;
    QPointer<QQuickWindow> m_window;
    int m_current = 0;
};
