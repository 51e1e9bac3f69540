#include <QTest>

class Testclock : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testclock)
#include "tst_clock.moc"
