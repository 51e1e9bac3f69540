#include <QTest>

class Testfriendstabui : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testfriendstabui)
#include "tst_friendstab_ui.moc"
