/*
 * Checks a two-step confirmation: one click() arms the object, and a second within the interval
 * emits confirmed and disarms it. Running out of time or calling the static disarmAll() disarms
 * without confirming. Each test builds its own objects on the stack, so a button left armed at the
 * end of one test is gone before the next, which matters because disarmAll() reaches across
 * objects.
 */
#include "ConfirmArming.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestConfirmArming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondClickWithinTimeConfirmsOnce()
    {
        ConfirmArming arming;
        QCOMPARE(arming.interval(), 4000);
        QSignalSpy confirmed(&arming, &ConfirmArming::confirmed);
        // Starts as true so that the last check also fails if the slot never ran. The state is
        // read inside the signal because after click() returns the order of disarming and emitting
        // can no longer be seen.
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
        // Spins the event loop until the timeout disarms; the change made by click() came before
        // the wait and does not end it.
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
        // Click 1 arms, click 2 confirms, click 3 arms anew: one confirmation, not two.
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

        // Arming the second between the first's two clicks would expose a shared armed state.
        second.click();
        first.click();
        QCOMPARE(firstConfirmed.size(), 1);
        QCOMPARE(secondConfirmed.size(), 0);
        QVERIFY(second.armed());
    }

    // Escape disarms every armed button without confirming, and only those; a button gone
    // while armed is not touched.
    void disarmAllDisarmsWithoutConfirming()
    {
        ConfirmArming armed;
        ConfirmArming idle;
        // Held by pointer so that it can be destroyed while still armed, before disarmAll() runs.
        auto gone = std::make_unique<ConfirmArming>();
        QSignalSpy confirmed(&armed, &ConfirmArming::confirmed);
        QSignalSpy idleChanged(&idle, &ConfirmArming::armedChanged);
        armed.click();
        gone->click();
        gone.reset();
        QCOMPARE(armed.keys(), u"Esc"_s);
        QCOMPARE(armed.description(),
                 u"Scharf. Bestätigen: noch einmal drücken. Abbrechen: Esc."_s);

        QVERIFY(ConfirmArming::disarmAll());
        QVERIFY(!armed.armed());
        QCOMPARE(armed.keys(), QString());
        QCOMPARE(armed.description(), QString());
        QCOMPARE(confirmed.size(), 0);
        QCOMPARE(idleChanged.size(), 0);
        // The result tells whether anything was disarmed, so a repeat with nothing armed returns
        // false.
        QVERIFY(!ConfirmArming::disarmAll());

        // Armed again, it disarms again; and the next click only arms.
        armed.click();
        QVERIFY(ConfirmArming::disarmAll());
        armed.click();
        QVERIFY(armed.armed());
        QCOMPARE(confirmed.size(), 0);
    }
};

// Runs without a GUI but still provides the event loop that the timeout test waits on.
QTEST_GUILESS_MAIN(TestConfirmArming)
#include "tst_confirmarming.moc"
