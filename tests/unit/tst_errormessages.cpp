/*
 * Checks the table that turns server error codes into German messages, and the fallback text for
 * codes it lacks. The same expectation is applied to the lookup function and to an ApiError built
 * from the same code and status, so the two can't drift apart.
 */
#include "ApiError.h"
#include "ErrorMessages.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class TestErrorMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableIsCompleteAndUnique()
    {
        const auto &entries = ErrorMessages::entries();
        // The size is exact on purpose: adding or removing a code means changing this number too.
        QCOMPARE(entries.size(), 45);
        QSet<QString> codes;
        for (const auto &entry : entries) {
            QVERIFY2(!entry.message.isEmpty(), qPrintable(entry.code));
            codes.insert(entry.code);
        }
        // A set drops duplicates, so a code listed twice makes it smaller than the table.
        QCOMPARE(codes.size(), entries.size());
        QCOMPARE(entries.first().code, u"network"_s);
        QCOMPARE(entries.last().code, u"unknown_rarity"_s);
    }

    // Codes match character for character. Case, blanks and underscores count, and a near miss
    // gets the fallback with code and status.
    void exactMatching_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        QTest::newRow("capitalised words")
            << u"Too Many Requests"_s << 429 << u"Zu viele Anfragen. Bitte eine Minute warten."_s;
        QTest::newRow("lower case") << u"too many requests"_s << 429
                                    << u"Unerwarteter Fehler (too many requests, Status 429)"_s;
        QTest::newRow("underscores") << u"too_many_requests"_s << 429
                                     << u"Unerwarteter Fehler (too_many_requests, Status 429)"_s;
        QTest::newRow("two words") << u"unknown class"_s << 400 << u"Diese Klasse gibt es nicht."_s;
        QTest::newRow("two words joined")
            << u"unknown_class"_s << 400 << u"Unerwarteter Fehler (unknown_class, Status 400)"_s;
        QTest::newRow("bare status")
            << u"502"_s << 502 << u"Unerwarteter Fehler (502, Status 502)"_s;
        QTest::newRow("network")
            << u"network"_s << 0
            << u"Server nicht erreichbar. Läuft er, und ist API_BIND in der .env gesetzt?"_s;
        QTest::newRow("typographic quotes")
            << u"use_transfer_leadership"_s << 400
            << u"Die Führung wird über „Zum Anführer machen“ übergeben."_s;
        // Code and status must be filled in together. With chained arg() calls, the status could
        // replace the %1 that came in with the code.
        QTest::newRow("placeholder-like code")
            << u"%2 oops %1"_s << 418 << u"Unerwarteter Fehler (%2 oops %1, Status 418)"_s;
    }

    void exactMatching()
    {
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, message);

        QCOMPARE(ErrorMessages::message(code, status), message);
        const ApiError error(code, status);
        QCOMPARE(error.message(), message);
        QCOMPARE(error.code(), code);
        QCOMPARE(error.status(), status);
        // what() carries the message as UTF-8, so umlauts survive the round trip.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
};

QTEST_APPLESS_MAIN(TestErrorMessages)
#include "tst_errormessages.moc"
