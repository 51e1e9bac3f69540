// The main window and its notification-area icon on a real X server (see with-desktop).
// Each function builds the host anew, with an in-memory host bridge and no saved session.
#include "FakeHostBridge.h"
#include "Host.h"
#include "MainWindowKeeper.h"

#include <QApplication>
#include <QQuickItem>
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
