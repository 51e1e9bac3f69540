#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration>

// Keeps the keyboard focus in a list when the row that holds it goes, as after an action that
// removed its record: the focus moves to the same control of the next row, else of the
// previous one, and to `heading` when no row is left. Without this it would fall out of the
// list, back to the top of the window.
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

public:
    explicit ListFocus(QObject *rows);

    static ListFocus *qmlAttachedProperties(QObject *rows) { return new ListFocus(rows); }

    QQuickItem *heading() const { return m_heading; }
    void setHeading(QQuickItem *heading);

Q_SIGNALS:
    void headingChanged();

private Q_SLOTS:
    // Follows the model that the rows are made from.
    void watchModel();

private:
    void rowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    // The row item at `index`, while it exists.
    QQuickItem *rowAt(int index) const;
    // The item that holds the window's keyboard focus, also while it is disabled (a busy
    // view disables its buttons, and they take the focus back when enabled again).
    QQuickItem *focusedItem() const;

    QPointer<QObject> m_rows;
    QPointer<QAbstractItemModel> m_model;
    QPointer<QQuickItem> m_heading;
};
