// Reading large answers: a character sheet with a full inventory,
// with the key-order scan that keeps essence maps in the server's order.
#include "JsonNode.h"
#include "Records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// QJsonObject keeps its keys sorted, so the text lists arkan, eisen, taktik whatever the order
// here.
QJsonObject amounts(int seed)
{
    return {{u"taktik"_s, seed}, {u"arkan"_s, seed + 1}, {u"eisen"_s, seed + 2}};
}

QByteArray characterSheetJson(int items)
{
    QJsonArray inventory;
    for (int i = 0; i < items; ++i) {
        inventory.append(QJsonObject{
            {u"id"_s, u"item-%1"_s.arg(i)},
            {u"name"_s, u"Klinge %1"_s.arg(i)},
            {u"rarity"_s, u"epic"_s},
            {u"slot"_s, u"weapon"_s},
            {u"upgrade"_s, i % 5},
            {u"stats"_s, QJsonObject{{u"attack"_s, i}, {u"speed"_s, 2}}},
            {u"upgradeCost"_s, amounts(i)},
            {u"salvageValue"_s, amounts(i * 2)},
        });
    }
    // Without a format argument toJson() indents, so the parser also has to skip whitespace.
    return QJsonDocument(QJsonObject{{u"level"_s, 30}, {u"inventory"_s, inventory}}).toJson();
}

} // namespace

class BenchRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before characterSheet() to get its rows, so building the JSON stays out
    // of the measurement.
    void characterSheet_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("100 items") << characterSheetJson(100);
        QTest::newRow("1000 items") << characterSheetJson(1000);
    }

    // Parsing the text and building the records are timed together. The check makes an empty
    // inventory fail the run instead of passing as a fast one.
    void characterSheet()
    {
        QFETCH(QByteArray, json);
        QBENCHMARK
        {
            const CharacterSheet sheet = CharacterSheet::fromJson(JsonNode::parse(json));
            QVERIFY(!sheet.inventory.isEmpty());
        }
    }
};

// Runs without creating an application object, as no event loop is needed.
QTEST_APPLESS_MAIN(BenchRecords)
#include "bench_records.moc"
