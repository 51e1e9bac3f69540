#include "RecordListModel.h"
#include "RecordRows.h"

#include <QAbstractItemModelTester>
#include <QJsonValue>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Row = RecordListModel::Row;

// Rows "a", "b", … whose text is the key, or `text` when given.
QList<Row> rows(const QStringList &keys, const QString &text = {})
{
    QList<Row> result;
    // An empty text counts as not given, so this helper cannot make a row with an empty title
    // unless its key is empty too.
    for (const QString &key : keys)
        result.append({key, {{u"title"_s, text.isEmpty() ? key : text}}});
    return result;
}

// Every signal by which a model tells its views that something changed.
struct ChangeSpies {
    explicit ChangeSpies(RecordListModel *model)
    {
        for (const char *signal :
             {SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>)),
              SIGNAL(rowsInserted(QModelIndex, int, int)),
              SIGNAL(rowsRemoved(QModelIndex, int, int)),
              SIGNAL(rowsMoved(QModelIndex, int, int, QModelIndex, int)), SIGNAL(layoutChanged()),
              SIGNAL(modelReset()), SIGNAL(countChanged())})
            spies.append(std::make_shared<QSignalSpy>(model, signal));
    }
    int count() const
    {
        int sum = 0;
        for (const auto &spy : spies)
            sum += int(spy->count());
        return sum;
    }
    QList<std::shared_ptr<QSignalSpy>> spies;
};

// A record as a list shows it: an id, a text, and a time whose display changes with the clock.
struct Booking {
    QJsonValue id;
    QString text;
    int minutes = 0;
    friend bool operator==(const Booking &, const Booking &) = default;
};

// Reads the titles in row order. Qt::UserRole + 1 belongs to the first name given to the
// constructor, so this fits only models whose first name is "title".
QStringList titles(const RecordListModel &model)
{
    QStringList result;
    for (int i = 0; i < model.rowCount(); ++i)
        result.append(model.index(i).data(Qt::UserRole + 1).toString());
    return result;
}

} // namespace

class TestRecordListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idsKeepTheirType()
    {
        // 7 and 7.0 are the same number in JSON and need one key, while the number 7 and the
        // string "7" are different ids and must not be taken for the same record.
        QCOMPARE(RecordListModel::keyOf(QJsonValue(7)), RecordListModel::keyOf(QJsonValue(7.0)));
        QVERIFY(RecordListModel::keyOf(QJsonValue(7))
                != RecordListModel::keyOf(QJsonValue(u"7"_s)));
        QVERIFY(RecordListModel::keyOf(QJsonValue(u"g1"_s))
                != RecordListModel::keyOf(QJsonValue(u"g2"_s)));
    }

    // Whatever the change, the model ends in the new order and never resets; rows that stay
    // keep their identity (persistent indexes follow them).
    void replaceFollowsTheNewOrder_data()
    {
        // Both columns are lists of keys. They also serve as the expected titles, because rows()
        // without a text uses the key as the title.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");

        const QStringList abcde{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        QTest::newRow("unchanged") << abcde << abcde;
        QTest::newRow("from empty") << QStringList() << abcde;
        QTest::newRow("to empty") << abcde << QStringList();
        // The five old rows shift from 0–4 to 2–6, and their persistent indexes have to shift with
        // them.
        QTest::newRow("new at the top")
            << abcde << QStringList{u"x"_s, u"y"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        QTest::newRow("new at the end") << abcde << (abcde + QStringList{u"x"_s});
        QTest::newRow("removed in runs") << abcde << QStringList{u"a"_s, u"d"_s};
        QTest::newRow("reversed") << abcde << QStringList{u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s};
        // Removal, insertion and move at once: b and d go, x and y come, c passes in front of a.
        // The size stays 5, so countChanged must stay silent.
        QTest::newRow("mixed") << abcde << QStringList{u"c"_s, u"x"_s, u"a"_s, u"e"_s, u"y"_s};
        QTest::newRow("a repeated key")
            << QStringList{u"a"_s, u"a"_s, u"b"_s} << QStringList{u"b"_s, u"a"_s, u"a"_s, u"a"_s};
    }

    void replaceFollowsTheNewOrder()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        RecordListModel model({"title"});
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replace(rows(before));

        // A row that was removed and inserted again would show the right title but leave its
        // persistent index invalid. Holding one index per old row tells such a change from a real
        // move.
        QList<std::pair<QString, QPersistentModelIndex>> kept;
        for (int i = 0; i < model.rowCount(); ++i)
            kept.append({before.at(i), QPersistentModelIndex(model.index(i))});
        // The spies start after the first fill, so they count only what the second replace()
        // sends.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counts(&model, &RecordListModel::countChanged);

        model.replace(rows(after));

        QCOMPARE(titles(model), after);
        QCOMPARE(model.count(), after.size());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(counts.count(), before.size() == after.size() ? 0 : 1);
        for (const auto &[key, index] : std::as_const(kept)) {
            // This holds as long as no key has fewer copies after than before; otherwise
            // contains() would be true for the copy that went as well. "a repeated key" goes from
            // two copies of a to three.
            QCOMPARE(index.isValid(), after.contains(key));
            if (index.isValid())
                QCOMPARE(index.data(Qt::UserRole + 1).toString(), key);
        }
    }

    // An id repeated beside an id that reads like its numbered copy: every row keeps a key of
    // its own, and a reload shows exactly the rows it brings.
    void repeatedKeysStayApartFromLookalikes()
    {
        RecordListModel model({"title"});
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replace(rows({u"a"_s, u"a"_s, u"a#1"_s}));
        QCOMPARE(titles(model), (QStringList{u"a"_s, u"a"_s, u"a#1"_s}));
        // The repeated id and the single one swap roles: "a#1" now comes twice and "a" once, while
        // the old rows still hold their keys from the first load.
        const QStringList after{u"a#1"_s, u"a#1"_s, u"a"_s};
        model.replace(rows(after));
        QCOMPARE(titles(model), after);
        // The set drops duplicates, so three entries for three rows mean that no two rows share a
        // key.
        QSet<QString> keys;
        for (const Row &row : model.rows())
            keys.insert(row.key);
        QCOMPARE(keys.size(), 3);
    }

    // A reload that brings the same rows changes nothing; one that changes a value reports
    // exactly that row and role.
    void changedValuesAreReportedPerRowAndRole()
    {
        RecordListModel model({"title", "amount"});
        QList<Row> first{{u"a"_s, {{u"title"_s, u"A"_s}, {u"amount"_s, 1}}},
                         {u"b"_s, {{u"title"_s, u"B"_s}, {u"amount"_s, 2}}}};
        model.replace(first);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);

        model.replace(first);
        QCOMPARE(changes.count(), 0);

        first[1].values[u"amount"_s] = 5;
        model.replace(first);
        QCOMPARE(changes.count(), 1);
        // dataChanged carries the first index, the last index and the roles. "amount" is the
        // second name, hence Qt::UserRole + 2.
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.at(0).at(2).value<QList<int>>(), QList<int>{Qt::UserRole + 2});
        QCOMPARE(model.index(1).data(Qt::UserRole + 2).toInt(), 5);
        // Counts cannot be negative, so a sum of 0 means neither happened: the row was updated in
        // place.
        QCOMPARE(inserts.count() + removals.count(), 0);
    }

    // A reload that brings exactly what the model shows says nothing, whether its rows were
    // built anew (values equal) or kept from the last reload (values shared); a value set anew
    // on a kept row reports just that row and role.
    void unchangedReloadsAreSilent()
    {
        RecordListModel model({"title", "amount"});
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto build = [](int amount) {
            return QList<Row>{{u"a"_s, {{u"title"_s, u"A"_s}, {u"amount"_s, 1}}},
                              {u"b"_s, {{u"title"_s, u"B"_s}, {u"amount"_s, amount}}},
                              {u"a"_s, {{u"title"_s, u"A2"_s}, {u"amount"_s, 3}}}};
        };
        model.replace(build(2));
        ChangeSpies spies(&model);

        model.replace(build(2));
        QList<Row> kept = model.rows();
        model.replace(kept);
        kept[1].set(u"amount"_s, 2);
        model.replace(kept);
        QCOMPARE(spies.count(), 0);

        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        kept[1].set(u"amount"_s, 7);
        model.replace(kept);
        QCOMPARE(spies.count(), 1);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.at(0).at(2).value<QList<int>>(), QList<int>{Qt::UserRole + 2});
        QCOMPARE(model.index(1).data(Qt::UserRole + 2).toInt(), 7);
        // The repeated id keeps its own row through all of it.
        QCOMPARE(titles(model), (QStringList{u"A"_s, u"B"_s, u"A2"_s}));
    }

    // RecordRows builds a row only for a record that is new or changed, or for every record
    // when what the rows read besides them changed; the clock's values are set on every row.
    void recordRowsBuildOnlyWhatChanged()
    {
        RecordRows<Booking, QString> cache(&Booking::id);
        QStringList built;
        const auto rowsOf = [&](const QList<Booking> &bookings, const QString &unit, int now) {
            return cache.rows(
                bookings, unit,
                [&](const Booking &booking) -> Row {
                    built.append(booking.text);
                    return {RecordListModel::keyOf(booking.id),
                            {{u"title"_s, booking.text + u' ' + unit}}};
                },
                [now](const Booking &booking, Row &row) {
                    row.set(u"age"_s, now - booking.minutes);
                });
        };
        const Booking a{QJsonValue(1), u"a"_s, 0};
        const Booking b{QJsonValue(u"1"_s), u"b"_s, 5};
        const Booking c{QJsonValue(3), u"c"_s, 9};

        const QList<Row> first = rowsOf({a, b, c}, u"kg"_s, 10);
        QCOMPARE(built, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        QCOMPARE(first.at(1).values.value(u"age"_s).toInt(), 5);

        // The same records at the same time: nothing built, every row shares its values.
        built.clear();
        const QList<Row> again = rowsOf({a, b, c}, u"kg"_s, 10);
        QVERIFY(built.isEmpty());
        for (int i = 0; i < again.size(); ++i)
            QVERIFY(again.at(i).values == first.at(i).values);

        // A new record, a changed one and a moved one; only the first two are built.
        built.clear();
        Booking changed = b;
        changed.text = u"B"_s;
        const Booking d{QJsonValue(4), u"d"_s, 1};
        const QList<Row> next = rowsOf({d, c, changed, a}, u"kg"_s, 11);
        QCOMPARE(built, (QStringList{u"d"_s, u"B"_s}));
        QCOMPARE(next.at(1).values.value(u"title"_s).toString(), u"c kg"_s);
        QCOMPARE(next.at(3).values.value(u"age"_s).toInt(), 11);
        QCOMPARE(next.at(2).key, RecordListModel::keyOf(QJsonValue(u"1"_s)));

        // One record gone, one new in its place further on, the rest kept in order.
        built.clear();
        const Booking e{QJsonValue(5), u"e"_s, 2};
        const QList<Row> shifted = rowsOf({d, changed, e, a}, u"kg"_s, 11);
        QCOMPARE(built, QStringList{u"e"_s});
        QVERIFY(shifted.at(0).values == next.at(0).values);
        QVERIFY(shifted.at(3).values == next.at(3).values);

        // Another unit: every row is built again.
        built.clear();
        const QList<Row> other = rowsOf({d, c}, u"t"_s, 11);
        QCOMPARE(built, (QStringList{u"d"_s, u"c"_s}));
        QCOMPARE(other.at(1).values.value(u"title"_s).toString(), u"c t"_s);

        // Forgotten rows are built again.
        built.clear();
        cache.clear();
        rowsOf({d}, u"t"_s, 11);
        QCOMPARE(built, QStringList{u"d"_s});
    }

    void rolesAreNamedForDelegates()
    {
        RecordListModel model({"title", "amount"});
        const QHash<int, QByteArray> names = model.roleNames();
        // The names take the roles from Qt::UserRole + 1 on, in the order given; Qt::UserRole
        // itself is the row's key.
        QCOMPARE(names.value(Qt::UserRole + 1), QByteArray("title"));
        QCOMPARE(names.value(Qt::UserRole + 2), QByteArray("amount"));
        QCOMPARE(names.value(Qt::UserRole), QByteArray("key"));
        model.replace(rows({u"a"_s}));
        QCOMPARE(model.index(0).data(Qt::UserRole).toString(), u"a"_s);
        // Both a role the model does not name and a name the row has no value for give an invalid
        // QVariant. rows() sets only the title, so "amount" is missing here.
        QVERIFY(!model.index(0).data(Qt::DisplayRole).isValid());
        QVERIFY(!model.index(0).data(Qt::UserRole + 2).isValid());
    }
};

// With an application: RecordRows frees the records it let go on the global thread pool, which
// only an application waits for as it ends. Without one, the pool's threads are still there
// at exit, and a Windows process then may never end.
QTEST_GUILESS_MAIN(TestRecordListModel)
#include "tst_recordlistmodel.moc"
