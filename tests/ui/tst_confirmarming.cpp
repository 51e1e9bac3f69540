#include "ConfirmArming.h"

#include <QSignalSpy>
#include <QTest>

class TestConfirmArming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondClickWithinTimeConfirmsOnce()
    {
        ConfirmArming arming;
        QCOMPARE(arming.interval(), 4000);
        QSignalSpy confirmed(&arming, &ConfirmArming::confirmed);
        bool armedWhenConfirmed = true;
        connect(&arming, &ConfirmArming::confirmed, this,
                [&] { armedWhenConfirmed = arming.armed(); });

        arming.click();
        QVERIFY(arming.armed());
        QCOMPARE(confirmed.size(), 0);

        arming.click();
        QCOMPARE(confirmed.size(), 1);
        QVERIFY(!arming.armed());
        // The action runs on a disarmed button.
        QVERIFY(!armedWhenConfirmed);
    }

    void clickAfterTimeRunsOutArmsAgain()
    {
        ConfirmArming arming;
        arming.setInterval(20);
        QSignalSpy confirmed(&arming, &ConfirmArming::confirmed);
        QSignalSpy armedChanged(&arming, &ConfirmArming::armedChanged);

        arming.click();
        QVERIFY(armedChanged.wait());
        QVERIFY(!arming.armed());

        arming.click();
        QVERIFY(arming.armed());
        QCOMPARE(confirmed.size(), 0);
    }

    void threeQuickClicksArmConfirmArm()
    {
        ConfirmArming arming;
        QSignalSpy confirmed(&arming, &ConfirmArming::confirmed);

        arming.click();
        arming.click();
        arming.click();
        QCOMPARE(confirmed.size(), 1);
        QVERIFY(arming.armed());
    }

    void buttonsKeepTheirOwnState()
    {
        ConfirmArming first;
        ConfirmArming second;
        QSignalSpy firstConfirmed(&first, &ConfirmArming::confirmed);
        QSignalSpy secondConfirmed(&second, &ConfirmArming::confirmed);

        first.click();
        QVERIFY(!second.armed());

        second.click();
        first.click();
        QCOMPARE(firstConfirmed.size(), 1);
        QCOMPARE(secondConfirmed.size(), 0);
        QVERIFY(second.armed());
    }
};

QTEST_GUILESS_MAIN(TestConfirmArming)
#include "tst_confirmarming.moc"
