#include <QTest>

class Testfriendstabmodel : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testfriendstabmodel)
#include "tst_friendstabmodel.moc"
