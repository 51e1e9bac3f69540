// The client's start with a saved session, linked from the same libraries as the program and
// run on the real host services (settings file in the data folder, token in the credential
// storage): ends after the first frame that shows the main screen with the player and the
// chronicle filled from the server.
//
//   startup_main --save-session ADDRESS TOKEN   saves a session the way linking does, then exits
//   startup_main --forget-session               deletes the saved token
//   startup_main                                the measured start
//   startup_main --all-tabs                     the same start, then every tab of the main
//                                               screen in turn, each until a frame shows its
//                                               data; the figures are taken after the last
//                                               (the player needs a friend and a guild)
#include "DesktopHostBridge.h"
#include "FirstFrame.h"
#include "Host.h"
#include "MainScreenModel.h"
#include "MainTabs.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QQuickItem>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Runs outside the measured start: the product's own code path for saving, so the start
// reads exactly what a linked client would have left behind.
int changeSettings(QList<SettingsChange> changes)
{
    auto services = DesktopHostBridge::forApplication();
    SettingsStore settings(*services);
    int exitCode = 1;
    bool done = false;
    auto save = [&]() -> QCoro::Task<> {
        try {
            co_await settings.saveSettings(changes);
            exitCode = 0;
        } catch (const HostError &failure) {
            std::fprintf(stderr, "%s\n", qPrintable(failure.text()));
        }
        done = true;
        QCoreApplication::exit(exitCode);
    };
    auto task = save();
    if (!done)
        QCoreApplication::exec();
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == u"--save-session"_s || mode == u"--forget-session"_s) {
        // Saving and deleting need no window, nor a display.
        QCoreApplication app(argc, argv);
        Host::configureApplication();
        const QStringList args = QCoreApplication::arguments();
        if (mode == u"--save-session"_s && args.size() == 4) {
            const QList<SettingsChange> changes{SettingsChange::serverUrl(args.at(2)),
                                                SettingsChange::token(args.at(3))};
            return changeSettings(changes);
        }
        if (mode == u"--forget-session"_s && args.size() == 2)
            return changeSettings({SettingsChange::token(std::nullopt)});
        std::fprintf(stderr, "usage: startup_main --save-session ADDRESS TOKEN\n");
        return 2;
    }
    const bool allTabs = mode == u"--all-tabs"_s;
    if (!mode.isEmpty() && !allTabs) {
        std::fprintf(stderr,
                     "usage: startup_main [--save-session ADDRESS TOKEN | "
                     "--forget-session | --all-tabs]\n");
        return 2;
    }

    QApplication app(argc, argv);
    Host::configureApplication();
    Host host(DesktopHostBridge::forApplication());
    // A start that ends on the setup screen never shows the main screen; say so at once.
    QObject::connect(&host.appRoot(), &AppRoot::screenChanged, &app, [&host] {
        if (host.appRoot().screen() == AppRoot::Screen::Setup) {
            std::fprintf(stderr, "startup_main: no session (%s)\n",
                         qPrintable(host.appRoot().error()));
            QCoreApplication::exit(1);
        }
    });
    if (!host.start().isEmpty())
        return 1;
    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "startup_main: no main screen with rewards after a minute\n");
        QCoreApplication::exit(1);
    });
    QQuickWindow *window = host.mainWindow();
    const auto filled = [&host, window] {
        if (host.appRoot().screen() != AppRoot::Screen::Main)
            return false;
        const auto *model = window->findChild<MainScreenModel *>();
        if (!model || model->displayName().isEmpty())
            return false;
        const QQuickItem *chronicle = MainTabs::findItem(window->contentItem(), u"chronicle");
        return chronicle && chronicle->property("count").toInt() > 0;
    };
    if (!allTabs) {
        reportAfterFirstFrame(window, filled);
        return QApplication::exec();
    }
    onFirstFrameWhere(window, filled, [window] {
        QMetaObject::invokeMethod(
            window,
            [window] {
                auto *screen = window->findChild<MainScreenModel *>();
                MainTabs::visit(window, screen, MainTabs::ids(*screen), 0, [window] {
                    reportAfterFirstFrame(window);
                    window->update();
                });
            },
            Qt::QueuedConnection);
    });
    return QApplication::exec();
}
