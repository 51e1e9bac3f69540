#pragma once

#include "RecordListModel.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The rows of one list as they were built from its records the last time, by row key, so that
// a reload builds again only the rows whose record changed. An unchanged record costs a
// comparison, and its row keeps sharing its values with the row the model holds, which
// RecordListModel::replace then finds unchanged at once.
//
// `Context` is whatever else the rows read besides their record (essence names, balances, the
// worn items); when it differs from the last time, every row is built again. Values that
// change with the clock are not the record's: `update(record, row)` sets them on every row,
// kept or built, with Row::set, which leaves a row that already shows them shared.
template<class Record, class Context>
class RecordRows
{
public:
    explicit RecordRows(QJsonValue Record::*id)
        : m_id(id)
    {
    }

    // One row per record, in their order; `build(record)` makes a row that is not kept.
    template<class Build>
    QList<RecordListModel::Row> rows(const QList<Record> &records, const Context &context,
                                     Build build)
    {
        return rows(records, context, build, [](const Record &, RecordListModel::Row &) {});
    }

    template<class Build, class Update>
    QList<RecordListModel::Row> rows(const QList<Record> &records, const Context &context,
                                     Build build, Update update)
    {
        if (m_context != context) {
            m_kept.clear();
            m_context = context;
        }
        QHash<QString, Kept> kept;
        kept.reserve(records.size());
        QList<RecordListModel::Row> rows;
        rows.reserve(records.size());
        for (const Record &record : records) {
            QString key = RecordListModel::keyOf(record.*m_id);
            const auto last = m_kept.constFind(key);
            if (last != m_kept.cend() && last->record == record)
                rows.append(last->row);
            else
                rows.append(build(record));
            update(record, rows.last());
            // A repeated id keeps its last record; the others are simply built each time.
            kept.insert(std::move(key), {record, rows.constLast()});
        }
        m_kept = std::move(kept);
        return rows;
    }

    // Forgets every row, e.g. when the list is emptied.
    void clear()
    {
        m_kept.clear();
        m_context.reset();
    }

private:
    struct Kept {
        Record record;
        RecordListModel::Row row;
    };

    QJsonValue Record::*m_id;
    std::optional<Context> m_context;
    QHash<QString, Kept> m_kept;
};
