#include <QTest>

class Testguildtabui : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testguildtabui)
#include "tst_guildtab_ui.moc"
