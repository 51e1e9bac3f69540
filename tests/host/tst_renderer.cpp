// Which renderer the program draws with, on a real X server with OpenGL (see with-desktop):
// the software scene graph unless Qt's own variable names another. Each case is a fresh
// process, since the choice holds for the whole process.
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsWithTheChosenRenderer_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("renderer");
        QTest::newRow("nothing set") << QString() << QString() << u"software"_s;
        QTest::newRow("Qt's default asked for") << u"QT_QUICK_BACKEND"_s << u"rhi"_s
                                                << u"opengl"_s;
        QTest::newRow("software asked for") << u"QT_QUICK_BACKEND"_s << u"software"_s
                                            << u"software"_s;
        QTest::newRow("the older name") << u"QMLSCENE_DEVICE"_s << u"rhi"_s << u"opengl"_s;
    }

    void drawsWithTheChosenRenderer()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, renderer);
#ifdef RENDERER_SOFTWARE_ONLY
        if (renderer != "software"_L1)
            QSKIP("OpenGL is not started in the sanitizer build");
#endif
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // with-desktop names the software renderer for every test; here the program chooses.
        environment.remove(u"QT_QUICK_BACKEND"_s);
        environment.remove(u"QMLSCENE_DEVICE"_s);
        if (!variable.isEmpty())
            environment.insert(variable, value);
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(RENDERER_PROBE), {});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(), renderer);
    }
};

QTEST_GUILESS_MAIN(TestRenderer)
#include "tst_renderer.moc"
