#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtQmlIntegration>
#include <QVariantMap>

// The one list model behind every list that a reload replaces (chronicle, inventory, guild
// ledger, …). Each row is a record id plus the values that its delegate shows, one role per
// value name. `replace` turns the current rows into the new ones by id: it removes, inserts,
// moves and changes rows, and never resets the model, so a view keeps its scroll position,
// its delegates and the keyboard focus inside them.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views get their lists from a screen model.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row {
        QString key; // identity of the record; see keyOf()
        QVariantMap values; // role name → value

        // Sets one value. A row that holds it already keeps sharing its values with the row
        // it was copied from, so that replace() finds it unchanged without comparing.
        void set(const QString &name, const QVariant &value);
    };

    // `roleNames` are the value names that delegates read, e.g. {"title", "amountText"}; they
    // read the row's key as `key` besides.
    explicit RecordListModel(QList<QByteArray> roleNames, QObject *parent = nullptr);

    // A record id as a row key. Ids stay as the server sent them, so the text "7" and the
    // number 7 are different records.
    static QString keyOf(const QJsonValue &id);

    // Makes the model hold exactly `rows`, in their order. Rows whose key is already present
    // are moved and updated in place; a key that occurs twice keeps both rows apart.
    void replace(QList<Row> rows);

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void update(int row, const QVariantMap &values);
    int find(const QString &key, int from) const;

    QList<QByteArray> m_roleNames;
    QList<QString> m_roleKeys; // the same names, as the keys of Row::values
    QList<Row> m_rows;
};
