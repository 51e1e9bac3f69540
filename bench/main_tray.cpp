// The client with a saved session on a real X display with a notification area, kept running
// for the memory figures of scripts/bench: the main screen with data, after every tab, and
// hidden in the tray. Linked from the same libraries as the program and run on the real host
// services (save the session first with startup_main --save-session).
//
// It says where it is on standard output, one line each, and takes orders on standard input:
//   main                 (said) the first frame of the main screen with the player and the
//                        chronicle filled from the server has shown
//   tabs  →  tabs        every tab in turn, each until a frame shows its data, then the
//                        overview again until a frame shows it
//   heap  →  heap A F U J
//                        the C heap's bytes in use (A) and free but kept (F), and the QML
//                        engine's JavaScript heap, allocated (U) and of it in large items (J),
//                        all in kB
//   (said) shown MS      the window showed again after a left click on the notification-area
//                        icon: milliseconds from the click arriving to the first frame swapped
// It ends when standard input ends.
#include "DesktopHostBridge.h"
#include "FirstFrame.h"
#include "Host.h"
#include "MainScreenModel.h"
#include "MainTabs.h"

#include <QApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QSocketNotifier>
#include <QTimer>
#include <QtQml/private/qqmlengine_p.h>
#include <QtQml/private/qv4engine_p.h>
#include <QtQml/private/qv4mm_p.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QByteArray heapFigures(QQmlEngine &engine)
{
    const struct mallinfo2 info = mallinfo2();
    const QV4::MemoryManager *js = engine.handle()->memoryManager;
    return "heap " + QByteArray::number(qulonglong(info.uordblks + info.hblkhd) / 1024) + ' '
        + QByteArray::number(qulonglong(info.fordblks) / 1024) + ' '
        + QByteArray::number(qulonglong(js->getAllocatedMem()) / 1024) + ' '
        + QByteArray::number(qulonglong(js->getLargeItemsMem()) / 1024);
}

// Times each return of the window from the notification area: from the left click on the
// icon, as the program receives it, to the first frame swapped after the window shows.
class ShowTimer : public QObject
{
public:
    explicit ShowTimer(QQuickWindow *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
        connect(window, &QQuickWindow::frameSwapped, this, &ShowTimer::swapped,
                Qt::DirectConnection);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The X11 icon is a small widget of Qt's own.
        if (event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && qstrcmp(watched->metaObject()->className(), "QSystemTrayIconSys") == 0
            && !m_window->isVisible())
            m_clicked.store(nowUs());
        return false;
    }

private:
    void swapped()
    {
        const qint64 clicked = m_clicked.exchange(0);
        if (clicked == 0)
            return;
        const double ms = double(nowUs() - clicked) / 1000;
        QMetaObject::invokeMethod(
            this, [ms] { say("shown " + QByteArray::number(ms, 'f', 1)); }, Qt::QueuedConnection);
    }

    QQuickWindow *m_window;
    std::atomic<qint64> m_clicked{0};
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Host::configureApplication();
    Host host(DesktopHostBridge::forApplication());
    QObject::connect(&host.appRoot(), &AppRoot::screenChanged, &app, [&host] {
        if (host.appRoot().screen() == AppRoot::Screen::Setup) {
            std::fprintf(stderr, "main_tray: no session (%s)\n",
                         qPrintable(host.appRoot().error()));
            QCoreApplication::exit(1);
        }
    });
    if (!host.start().isEmpty())
        return 1;
    if (!host.trayIcon()) {
        std::fprintf(stderr, "main_tray: no notification area\n");
        return 1;
    }
    QQuickWindow *window = host.mainWindow();
    QQmlEngine *engine = qmlEngine(window);
    ShowTimer showTimer(window);

    bool started = false;
    auto *noMain = new QTimer(&app);
    noMain->setSingleShot(true);
    QObject::connect(noMain, &QTimer::timeout, &app, [] {
        std::fprintf(stderr, "main_tray: no main screen with rewards after a minute\n");
        QCoreApplication::exit(1);
    });
    noMain->start(60000);
    onFirstFrameWhere(
        window,
        [&host, window] {
            if (host.appRoot().screen() != AppRoot::Screen::Main)
                return false;
            const auto *model = window->findChild<MainScreenModel *>();
            return model && !model->displayName().isEmpty()
                && MainTabs::showsData(window, *model, u"overview"_s).value_or(false);
        },
        [&] {
            QMetaObject::invokeMethod(
                &app,
                [&] {
                    noMain->stop();
                    started = true;
                    say("main");
                },
                Qt::QueuedConnection);
        });

    // Orders, a line each; a waiting notifier costs no wake-up.
    QSocketNotifier orders(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&orders, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            orders.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        pending.append(buffer, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray order = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (order == "heap") {
                say(heapFigures(*engine));
            } else if (order == "tabs" && started) {
                auto *screen = window->findChild<MainScreenModel *>();
                QStringList ids = MainTabs::ids(*screen);
                ids.append(u"overview"_s);
                MainTabs::visit(window, screen, ids, 0, [] { say("tabs"); });
            } else {
                std::fprintf(stderr, "main_tray: cannot do '%s' now\n", order.constData());
            }
        }
    });
    return QApplication::exec();
}
