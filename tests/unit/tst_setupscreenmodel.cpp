#include <QTest>

class Testsetupscreenmodel : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testsetupscreenmodel)
#include "tst_setupscreenmodel.moc"
