#include "RecordListModel.h"

#include "JsonNode.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The row's key, which every delegate may read as `key`; the value names follow it.
constexpr int KeyRole = Qt::UserRole;
constexpr int FirstRole = Qt::UserRole + 1;

// Gives the second and later rows of a repeated key keys of their own, so that each row
// keeps its identity across reloads even when the server repeats an id. A numbered key never
// takes the place of a key that some row brings itself ("a" twice beside "a#1").
void makeKeysUnique(QList<RecordListModel::Row> &rows)
{
    QSet<QString> brought;
    for (const RecordListModel::Row &row : std::as_const(rows))
        brought.insert(row.key);
    QSet<QString> given;
    QHash<QString, int> copies;
    for (RecordListModel::Row &row : rows) {
        if (!given.contains(row.key)) {
            given.insert(row.key);
            continue;
        }
        int &number = copies[row.key];
        QString key;
        do {
            key = row.key + u'#' + QString::number(++number);
        } while (brought.contains(key) || given.contains(key));
        row.key = key;
        given.insert(key);
    }
}

} // namespace

RecordListModel::RecordListModel(QList<QByteArray> roleNames, QObject *parent)
    : QAbstractListModel(parent)
    , m_roleNames(std::move(roleNames))
{
    m_roleKeys.reserve(m_roleNames.size());
    for (const QByteArray &name : std::as_const(m_roleNames))
        m_roleKeys.append(QString::fromLatin1(name));
}

QString RecordListModel::keyOf(const QJsonValue &id)
{
    // The type goes into the key: "s:7" and "n:7" are different records.
    return (id.isString() ? u"s:"_s : u"n:"_s) + JsonNode(id).toDisplayText();
}

void RecordListModel::replace(QList<Row> rows)
{
    // The usual reload brings the same records in the same order: then each row is at most
    // updated. The present keys are unique, so keys equal to them need no numbering.
    const bool sameKeys = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const Row &a, const Row &b) { return a.key == b.key; });
    if (sameKeys) {
        for (int i = 0; i < count(); ++i)
            update(i, rows.at(i).values);
        return;
    }

    makeKeysUnique(rows);
    const int countBefore = count();

    // 1. Rows that are gone, in runs from the end, so that indexes ahead stay valid.
    QSet<QString> wanted;
    wanted.reserve(rows.size());
    for (const Row &row : std::as_const(rows))
        wanted.insert(row.key);
    for (int last = count() - 1; last >= 0;) {
        if (wanted.contains(m_rows.at(last).key)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !wanted.contains(m_rows.at(first - 1).key))
            --first;
        beginRemoveRows({}, first, last);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    // 2. Walk the new order: keep, move up, or insert runs of new rows.
    QSet<QString> present;
    present.reserve(m_rows.size());
    for (const Row &row : std::as_const(m_rows))
        present.insert(row.key);
    for (int i = 0; i < rows.size();) {
        const Row &want = rows.at(i);
        if (i < count() && m_rows.at(i).key == want.key) {
            update(i, want.values);
            ++i;
        } else if (present.contains(want.key)) {
            const int from = find(want.key, i + 1);
            beginMoveRows({}, from, from, {}, i);
            m_rows.move(from, i);
            endMoveRows();
            update(i, want.values);
            ++i;
        } else {
            int end = i + 1;
            while (end < rows.size() && !present.contains(rows.at(end).key))
                ++end;
            beginInsertRows({}, i, end - 1);
            for (int k = i; k < end; ++k)
                m_rows.insert(k, rows.at(k));
            endInsertRows();
            i = end;
        }
    }

    if (count() != countBefore)
        Q_EMIT countChanged();
}

void RecordListModel::Row::set(const QString &name, const QVariant &value)
{
    const auto current = std::as_const(values).find(name);
    if (current == values.cend() || *current != value)
        values.insert(name, value);
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    const int name = role - FirstRole;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == KeyRole)
        return m_rows.at(index.row()).key;
    if (name < 0 || name >= m_roleNames.size())
        return {};
    return m_rows.at(index.row()).values.value(m_roleKeys.at(name));
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> names{{KeyRole, QByteArrayLiteral("key")}};
    for (int i = 0; i < m_roleNames.size(); ++i)
        names.insert(FirstRole + i, m_roleNames.at(i));
    return names;
}

void RecordListModel::update(int row, const QVariantMap &values)
{
    // Rows that a caller kept from the last reload share their values, which compare at once.
    if (m_rows.at(row).values == values)
        return;
    QVariantMap &current = m_rows[row].values;
    QList<int> changed;
    for (int i = 0; i < m_roleKeys.size(); ++i) {
        if (current.value(m_roleKeys.at(i)) != values.value(m_roleKeys.at(i)))
            changed.append(FirstRole + i);
    }
    if (changed.isEmpty())
        return;
    current = values;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, changed);
}

int RecordListModel::find(const QString &key, int from) const
{
    for (int i = from; i < count(); ++i) {
        if (m_rows.at(i).key == key)
            return i;
    }
    return -1;
}
