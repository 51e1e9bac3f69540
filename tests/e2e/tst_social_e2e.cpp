#include <QTest>

class Testsociale2e : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testsociale2e)
#include "tst_social_e2e.moc"
