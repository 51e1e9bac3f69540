#include <QTest>

class Testsetupscreenui : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testsetupscreenui)
#include "tst_setupscreen_ui.moc"
