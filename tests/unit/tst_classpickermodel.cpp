#include <QTest>

class Testclasspickermodel : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testclasspickermodel)
#include "tst_classpickermodel.moc"
