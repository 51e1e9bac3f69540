// A separate process for the renderer test: the renderer is chosen once per process, before
// the first window. Starts the host on its setup screen and prints the graphics API of the
// first frame it draws: software, opengl or other.
#include "FakeHostBridge.h"
#include "Host.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>

#include <atomic>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Host::configureApplication();
    Host host(std::make_unique<FakeHostBridge>());
    if (!host.start().isEmpty())
        return 1;
    QQuickWindow *window = host.mainWindow();
    // Swaps may be reported from a render thread, several before the loop ends.
    std::atomic_bool told{false};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, &told] {
            if (told.exchange(true))
                return;
            const auto api = window->rendererInterface()->graphicsApi();
            std::printf("%s\n", api == QSGRendererInterface::Software ? "software"
                                    : api == QSGRendererInterface::OpenGL ? "opengl"
                                                                          : "other");
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); },
                                      Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(2); });
    return QApplication::exec();
}
