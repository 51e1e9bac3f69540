#include <QTest>

class Testclasspickerui : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Testclasspickerui)
#include "tst_classpicker_ui.moc"
