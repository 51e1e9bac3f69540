#include <QTest>

class Testonboardinge2e : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testonboardinge2e)
#include "tst_onboarding_e2e.moc"
