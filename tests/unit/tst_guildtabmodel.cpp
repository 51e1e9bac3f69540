#include <QTest>

class Testguildtabmodel : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testguildtabmodel)
#include "tst_guildtabmodel.moc"
