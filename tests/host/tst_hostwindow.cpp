// The main window and its notification-area icon on a real X server (see with-desktop).
// Each function builds the host anew, with an in-memory host bridge and, but where it says
// otherwise, no saved session.
#include "FakeHostBridge.h"
#include "HiddenWindowRelease.h"
#include "Host.h"
#include "MainScreenModel.h"
#include "MainWindowKeeper.h"
#include "RunningHost.h"
#include "SettledHeapTrim.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

bool expectTray()
{
    return qEnvironmentVariableIntValue("VANTOREL_TEST_TRAY") == 1;
}

bool expectWindowManager()
{
    return qEnvironmentVariableIntValue("VANTOREL_TEST_WM") == 1;
}

// The X11 icon is a small widget of Qt's own; clicks on it are what the user's clicks are.
QWidget *trayIconWidget()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0)
            return widget;
    }
    return nullptr;
}

// The smallest size the window asks the window manager for (WM_NORMAL_HINTS), in pixels.
QSize minimumSizeHint(QWindow *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(connection, 0, xcb_window_t(window->winId()), XCB_ATOM_WM_NORMAL_HINTS,
                           XCB_ATOM_WM_SIZE_HINTS, 0, 18);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    QSize size;
    if (reply && xcb_get_property_value_length(reply) >= int(7 * sizeof(uint32_t))) {
        const auto *hints = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        constexpr uint32_t ProgramMinimumSize = 1 << 4;
        if (hints[0] & ProgramMinimumSize)
            size = QSize(int(hints[5]), int(hints[6]));
    }
    free(reply);
    return size;
}

// A player with a class, for the main screen.
const QByteArray Player = R"({"id":"p1","displayName":"Ayla","riotId":"Ayla#EUW",
    "classId":"warden","essences":{"eisen":12,"arkan":1}})";
const QByteArray Catalogue = R"({"archetypes":[],"classes":[{"id":"warden","name":"Wächter"}]})";
const QByteArray Kinds
    = R"({"essences":[{"id":"eisen","name":"Eisen"},{"id":"arkan","name":"Arkan"}]})";

QQuickItem *shownScreen(QQuickWindow *window)
{
    const auto children = window->contentItem()->childItems();
    return children.isEmpty() ? nullptr : children.first();
}

} // namespace

class TestHostWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Host> startHost()
    {
        auto host = std::make_unique<Host>(std::make_unique<FakeHostBridge>());
        const QString failure = host->start();
        if (!failure.isEmpty())
            qWarning("%s", qPrintable(failure));
        return failure.isEmpty() ? std::move(host) : nullptr;
    }

    // A started host whose window is on the screen.
    std::unique_ptr<Host> startShownHost()
    {
        auto host = startHost();
        if (!host || !QTest::qWaitForWindowExposed(host->mainWindow()))
            return nullptr;
        return host;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Host::configureApplication();
        if (expectTray())
            QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        else
            QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    }

    void opensTheDescribedWindow()
    {
        auto host = startShownHost();
        QVERIFY(host);
        QQuickWindow *window = host->mainWindow();
        QCOMPARE(window->objectName(), u"main"_s);
        QCOMPARE(window->title(), u"Vantorel"_s);
        QCOMPARE(window->size(), QSize(1040, 740));
        QCOMPARE(window->minimumSize(), QSize(420, 560));
        QVERIFY(window->maximumSize().width() > 10000 && window->maximumSize().height() > 10000);
        QTRY_COMPARE(host->appRoot().screen(), AppRoot::Screen::Setup);

        // The window manager is told never to make it smaller.
        QCOMPARE(minimumSizeHint(window), QSize(420, 560) * window->devicePixelRatio());
    }

    // --tray (the installer's start after an update): with a notification area the window
    // starts hidden but made, and the icon shows it; without one it is shown all the same.
    void startsInTheTrayWhenAsked()
    {
        QCOMPARE(Host::startModeFrom({u"vantorel"_s, u"--tray"_s}), Host::StartMode::InTray);
        QCOMPARE(Host::startModeFrom({u"--tray"_s}), Host::StartMode::Shown);
        QCOMPARE(Host::startModeFrom({u"vantorel"_s}), Host::StartMode::Shown);

        auto host = std::make_unique<Host>(std::make_unique<FakeHostBridge>());
        QCOMPARE(host->start(Host::StartMode::InTray), QString());
        QQuickWindow *window = host->mainWindow();
        if (!expectTray()) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            return;
        }
        QVERIFY(window->handle());
        QTRY_COMPARE(host->appRoot().screen(), AppRoot::Screen::Setup);
        QTest::qWait(300);
        QVERIFY(!window->isVisible());
        QVERIFY(host->trayIcon()->icon().isVisible());
        host->trayIcon()->menu().actions().at(0)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->size(), QSize(1040, 740));
    }

    void iconCarriesItsMenu()
    {
        if (!expectTray())
            QSKIP("no notification area");
        auto host = startHost();
        QVERIFY(host);
        TrayIcon *tray = host->trayIcon();
        QVERIFY(tray);
        QVERIFY(tray->icon().isVisible());
        QCOMPARE(tray->icon().toolTip(), u"Vantorel"_s);
        QCOMPARE(tray->icon().objectName(), u"main"_s);
        const QList<QAction *> actions = tray->menu().actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), u"Öffnen"_s);
        QCOMPARE(actions.at(0)->objectName(), u"open"_s);
        QCOMPARE(actions.at(1)->text(), u"Beenden"_s);
        QCOMPARE(actions.at(1)->objectName(), u"quit"_s);
    }

    void closeHidesAndALeftClickBringsItBackAsItWas()
    {
        if (!expectTray())
            QSKIP("no notification area");
        auto host = startShownHost();
        QVERIFY(host);
        QQuickWindow *window = host->mainWindow();
        QTRY_COMPARE(host->appRoot().screen(), AppRoot::Screen::Setup);
        QQuickItem *screen = shownScreen(window);
        QVERIFY(screen);

        QVERIFY(!window->close());
        QVERIFY(!window->isVisible());
        QVERIFY(host->trayIcon()->icon().isVisible());

        QTRY_VERIFY(trayIconWidget());
        // A right click opens the menu and nothing else.
        QTest::mouseClick(trayIconWidget(), Qt::RightButton);
        QTRY_VERIFY(host->trayIcon()->menu().isVisible());
        QVERIFY(!window->isVisible());
        host->trayIcon()->menu().hide();

        QTest::mouseClick(trayIconWidget(), Qt::LeftButton);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(shownScreen(window), screen); // the same interface, not a reloaded one
        QVERIFY(!host->trayIcon()->menu().isVisible());
    }

    // The heap is trimmed once the shown window has drawn nothing for a while, again after the
    // next frame has settled, and never while the window is hidden.
    void heapTrimsOnceTheShownWindowSettles()
    {
        // The main screen: the setup screen's text cursor blinks and never lets it settle.
        RunningHost running;
        running.server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
        running.server.script("GET", u"/v1/content/classes"_s,
                              ScriptedAnswer::json(200, Catalogue));
        running.server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
        running.server.script("GET", u"/v1/me/grants"_s,
                              ScriptedAnswer::json(200, R"({"grants":[]})"));
        running.server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
        QVERIFY(running.start({1040, 740}));
        QQuickWindow *window = running.window;
        QTRY_VERIFY(running.host->appRoot().screen() == AppRoot::Screen::Main);
        auto *trim = running.host->findChild<SettledHeapTrim *>();
        QVERIFY(trim);
        QSignalSpy trimmed(trim, &SettledHeapTrim::trimmed);
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        QVERIFY(trimmed.wait(10000));
        QCOMPARE(trimmed.size(), 1);
        swapped.clear();
        QTest::qWait(int(SettledHeapTrim::Quiet.count()) + 500);
        QVERIFY(swapped.isEmpty());
        QCOMPARE(trimmed.size(), 1);
        // A frame starts the next quiet spell, but one that ends hidden trims nothing.
        window->update();
        QVERIFY(trimmed.wait(10000));
        QCOMPARE(trimmed.size(), 2);
        window->update();
        QVERIFY(swapped.wait());
        window->hide();
        QTest::qWait(int(SettledHeapTrim::Quiet.count()) + 500);
        QCOMPARE(trimmed.size(), 2);
    }

    // Hidden in the tray, the program gives back memory; shown again, the main screen is as
    // the player left it: the same items, the page scrolled as it was, the open trade form
    // with its half-typed amount, and a destructive button still armed for its second click.
    void hidingAndShowingLosesNothing()
    {
        if (!expectTray())
            QSKIP("no notification area");
        RunningHost running;
        running.server.script("GET", u"/v1/me"_s, ScriptedAnswer::json(200, Player));
        running.server.script("GET", u"/v1/content/classes"_s,
                              ScriptedAnswer::json(200, Catalogue));
        running.server.script("GET", u"/v1/content/essences"_s, ScriptedAnswer::json(200, Kinds));
        QJsonArray grants;
        for (int i = 1; i <= 30; ++i) {
            grants.append(QJsonObject{
                {u"id"_s, u"g%1"_s.arg(i)},
                {u"essence"_s, u"eisen"_s},
                {u"amount"_s, i},
                {u"breakdown"_s,
                 QJsonObject{
                     {u"mode"_s, u"SR"_s},
                     {u"minutes"_s, 25},
                     {u"outcome"_s, QJsonObject{{u"kind"_s, u"winloss"_s}, {u"win"_s, true}}}}},
            });
        }
        running.server.script(
            "GET", u"/v1/me/grants"_s,
            ScriptedAnswer::json(
                200,
                QJsonDocument(QJsonObject{{u"grants"_s, grants}}).toJson(QJsonDocument::Compact)));
        running.server.script("GET", u"/health"_s, ScriptedAnswer::json(200, "{}"));
        QVERIFY(running.start({1040, 740}));
        QQuickWindow *window = running.window;
        QTRY_VERIFY(running.host->appRoot().screen() == AppRoot::Screen::Main
                    && running.item(u"chronicle"_s)
                    && running.item(u"chronicle"_s)->property("count").toInt() == 30);
        QPointer<MainScreenModel> model = window->findChild<MainScreenModel *>();
        QVERIFY(model);

        // Armed for long enough that a slow machine cannot let it lapse on its own.
        QPointer<QQuickItem> remove = running.item(u"deleteAccountButton"_s);
        QVERIFY(remove);
        remove->setProperty("armInterval", 600000);
        running.clickInSight(remove);
        QTRY_VERIFY(remove->property("armed").toBool());

        running.clickInSight(running.item(u"tradeToggle"_s));
        QTRY_VERIFY(running.item(u"amountField"_s));
        QPointer<QQuickItem> amount = running.item(u"amountField"_s);
        running.clickInSight(amount);
        QTRY_VERIFY(amount->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QuickItems::type(window, u"1"_s);
        QCOMPARE(amount->property("text").toString(), u"1"_s);

        QPointer<QQuickItem> page = running.item(u"mainPage"_s);
        const qreal scrolled = 150;
        QVERIFY(page->property("contentHeight").toReal() > page->height() + scrolled);
        page->setProperty("contentY", scrolled);

        auto *release = running.host->findChild<HiddenWindowRelease *>();
        QVERIFY(release);
        QSignalSpy released(release, &HiddenWindowRelease::released);
        QVERIFY(!window->close());
        QVERIFY(!window->isVisible());
        QVERIFY(released.wait());

        QTRY_VERIFY(trayIconWidget());
        QTest::mouseClick(trayIconWidget(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Asked anew: whether the items stayed or were made again from what was kept, the
        // player must find the same.
        QTRY_VERIFY(running.item(u"amountField"_s));
        page = running.item(u"mainPage"_s);
        amount = running.item(u"amountField"_s);
        remove = running.item(u"deleteAccountButton"_s);
        model = window->findChild<MainScreenModel *>();
        QVERIFY(page && amount && remove && model);
        QCOMPARE(page->property("contentY").toReal(), scrolled);
        QVERIFY(model->tradeOpen());
        QCOMPARE(amount->property("text").toString(), u"1"_s);
        QTRY_VERIFY(amount->hasActiveFocus());
        QVERIFY(remove->property("armed").toBool());
        QCOMPARE(remove->property("text").toString(), u"Endgültig löschen?"_s);
        QCOMPARE(released.size(), 1);
    }

    void openRestoresAMinimisedWindow()
    {
        if (!expectTray())
            QSKIP("no notification area");
        auto host = startShownHost();
        QVERIFY(host);
        QQuickWindow *window = host->mainWindow();
        window->showMinimized();
        QTRY_VERIFY(window->windowStates().testFlag(Qt::WindowMinimized));

        host->trayIcon()->menu().actions().at(0)->trigger();
        QTRY_VERIFY(!window->windowStates().testFlag(Qt::WindowMinimized));
        QVERIFY(window->isVisible());
    }

    // "Öffnen" gives the window the keyboard focus, so the player can type at once: a
    // minimised one, and one that lies behind another program's window. Only a window manager
    // minimises a window and hands the focus around.
    void openGivesTheWindowTheFocus_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("minimised") << true;
        QTest::newRow("behind another window") << false;
    }

    void openGivesTheWindowTheFocus()
    {
        QFETCH(bool, minimised);
        if (!expectTray() || !expectWindowManager())
            QSKIP("needs a notification area and a window manager");
        auto host = startShownHost();
        QVERIFY(host);
        QQuickWindow *window = host->mainWindow();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (minimised) {
            window->showMinimized();
            QTRY_VERIFY(window->windowStates().testFlag(Qt::WindowMinimized));
        }
        // Another program's window has the focus meanwhile.
        QWindow other;
        other.setGeometry(window->geometry());
        other.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!window->isActive());

        host->trayIcon()->menu().actions().at(0)->trigger();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(QGuiApplication::focusWindow(), window);
        QVERIFY(!window->windowStates().testFlag(Qt::WindowMinimized));
    }

    void quitEndsWithStatusZeroWhileHidden()
    {
        if (!expectTray())
            QSKIP("no notification area");
        auto host = startShownHost();
        QVERIFY(host);
        QQuickWindow *window = host->mainWindow();
        window->close();
        QVERIFY(!window->isVisible());

        QAction *quit = host->trayIcon()->menu().actions().at(1);
        QTimer::singleShot(0, quit, &QAction::trigger);
        QCOMPARE(QApplication::exec(), 0);
    }

    // Ctrl+W does what the close button does: to the notification area, also while the
    // focused address field holds text; the left click brings back the same screen.
    void controlWHidesToTheNotificationArea()
    {
        if (!expectTray())
            QSKIP("no notification area");
        auto host = startShownHost();
        QVERIFY(host);
        QQuickWindow *window = host->mainWindow();
        QTRY_COMPARE(host->appRoot().screen(), AppRoot::Screen::Setup);
        QQuickItem *screen = shownScreen(window);
        QTRY_VERIFY(window->activeFocusItem());
        window->activeFocusItem()->setProperty("text", u"https://spiel.example.de"_s);

        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!window->isVisible());
        QVERIFY(host->trayIcon()->icon().isVisible());
        MainWindowKeeper::showMainWindow(window);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(shownScreen(window), screen);
    }

    // Ctrl+Q ends the program with status 0, as "Beenden" does; without a notification area
    // Ctrl+W ends it too.
    void controlQEnds_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q);
        if (!expectTray())
            QTest::newRow("Ctrl+W") << int(Qt::Key_W);
    }

    void controlQEnds()
    {
        QFETCH(int, key);
        auto host = startShownHost();
        QVERIFY(host);
        QQuickWindow *window = host->mainWindow();
        QTimer::singleShot(0, window, [window, key] {
            QTest::keyClick(window, Qt::Key(key), Qt::ControlModifier);
        });
        // Had the key done nothing, this would end the loop instead.
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        stillRunning.start(5000);
        QCOMPARE(QApplication::exec(), 0);
    }

    void withoutNotificationAreaClosingEnds()
    {
        if (expectTray())
            QSKIP("a notification area is present");
        auto host = startHost();
        QVERIFY(host);
        QVERIFY(!host->trayIcon());
        QQuickWindow *window = host->mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTimer::singleShot(0, window, &QWindow::close);
        QCOMPARE(QApplication::exec(), 0);
    }
};

QTEST_MAIN(TestHostWindow)
#include "tst_hostwindow.moc"
