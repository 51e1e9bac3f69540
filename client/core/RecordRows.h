#pragma once

#include "RecordListModel.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <optional>
#include <utility>

// The rows of one list as they were built from its records the last time, so that a reload
// builds again only the rows whose record changed (found in order, else by row key). An
// unchanged record costs a comparison, and its row keeps sharing its values with the row the
// model holds, which RecordListModel::replace then finds unchanged at once.
//
// `Context` is whatever else the rows read besides their record (essence names, balances, the
// worn items); when it differs from the last time, every row is built again. Values that
// change with the clock are not the record's: `update(record, row)` sets them on every row,
// kept or built, with Row::set, which leaves a row that already shows them shared.
template<class Record, class Context> class RecordRows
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
            clear();
            m_context = context;
        }
        // Where the last records sit by row key; looked up only where the order changed.
        QHash<QString, qsizetype> lastAt;
        bool indexed = false;
        QList<RecordListModel::Row> rows;
        rows.reserve(records.size());
        const auto lastIs = [this](qsizetype at, const Record &wanted) {
            return at < m_records.size() && m_records.at(at) == wanted;
        };
        qsizetype next = 0; // the last record that the next one most likely is
        for (qsizetype i = 0; i < records.size(); ++i) {
            const Record &record = records.at(i);
            qsizetype kept = -1;
            if (lastIs(next, record)) {
                kept = next;
            } else if (lastIs(next + 1, record)) {
                // One record gone (the usual change, a booking more or less, needs no lookup).
                kept = next + 1;
            } else if (i + 1 < records.size() && lastIs(next, records.at(i + 1))) {
                // One record new: built below.
            } else {
                if (!indexed) {
                    lastAt.reserve(m_rows.size());
                    for (qsizetype at = m_rows.size() - 1; at >= 0; --at)
                        lastAt.insert(m_rows.at(at).key, at);
                    indexed = true;
                }
                const auto found = lastAt.constFind(RecordListModel::keyOf(record.*m_id));
                if (found != lastAt.cend() && m_records.at(*found) == record)
                    kept = *found;
            }
            if (kept >= 0) {
                rows.append(m_rows.at(kept));
                next = kept + 1;
            } else {
                rows.append(build(record));
            }
            update(record, rows.last());
        }
        // Both shared, not copied. The last records are usually held by nobody else by now, and
        // freeing thousands of them would hold up the interface: the pool lets them go.
        QThreadPool::globalInstance()->start(
            [last = std::exchange(m_records, records)]() mutable { last = {}; });
        m_rows = rows;
        return rows;
    }

    // Forgets every row, e.g. when the list is emptied.
    void clear()
    {
        m_records.clear();
        m_rows.clear();
        m_context.reset();
    }

private:
    QJsonValue Record::*m_id;
    std::optional<Context> m_context;
    // The last records and the rows made of them, in the same order.
    QList<Record> m_records;
    QList<RecordListModel::Row> m_rows;
};
