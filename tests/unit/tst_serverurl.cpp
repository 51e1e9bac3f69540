#include "ServerUrl.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestServerUrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalized");

        QTest::newRow("blanks and slash")
            << u"  game.example:3000/ \t"_s << u"http://game.example:3000"_s;
        QTest::newRow("upper-case scheme")
            << u"HTTPS://game.example"_s << u"https://game.example"_s;
        QTest::newRow("repeated schemes")
            << u"https://http://game.example//"_s << u"https://game.example"_s;
        QTest::newRow("host keeps its case")
            << u"HTTP://GAME.Example/"_s << u"http://GAME.Example"_s;
        QTest::newRow("path prefix") << u"game.example/api/"_s << u"http://game.example/api"_s;
        QTest::newRow("broken scheme") << u"http:/game.example"_s << u"http://http:/game.example"_s;
        QTest::newRow("other scheme") << u"ftp://game.example"_s << u"http://ftp://game.example"_s;
        QTest::newRow("scheme only") << u"https://"_s << u"http://https:"_s;
        QTest::newRow("empty") << QString() << u"http://"_s;
        QTest::newRow("mixed-case mix") << u"hTtP://HTTPS://h:1/p/"_s << u"http://h:1/p"_s;
        // Only ASCII letters change case: a long s ("ſ", whose capital is "S") is no "s".
        QTest::newRow("long s") << u"httpſ://game.example"_s << u"http://httpſ://game.example"_s;
        QTest::newRow("long s after a scheme")
            << u"https://httpſ://game.example"_s << u"https://httpſ://game.example"_s;
    }

    void normalize()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normalized);
        QCOMPARE(normalizeServerUrl(typed), normalized);
    }
};

QTEST_APPLESS_MAIN(TestServerUrl)
#include "tst_serverurl.moc"
