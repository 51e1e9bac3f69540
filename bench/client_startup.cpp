// The client's own start-up, linked from the same libraries as the program, ending after the
// first frame that shows the setup screen (run with no saved settings).
#include "DesktopHostBridge.h"
#include "FirstFrame.h"
#include "Host.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Host::configureApplication();
    Host host(DesktopHostBridge::forApplication());
    if (!host.start().isEmpty())
        return 1;
    reportAfterFirstFrame(host.mainWindow(),
                          [&host] { return host.appRoot().screen() == AppRoot::Screen::Setup; });
    return QApplication::exec();
}
