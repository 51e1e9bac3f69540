// The bare reference for start-up figures: a minimal Qt Quick program with one empty
// 1040 × 740 window that exits after its first frame.
//
//   startup_reference            the measured start
//   startup_reference --stay     keeps running for the idle figures; closing the window only
//                                hides it, as the client does when it keeps to the tray
#include "FirstFrame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

#include <cstring>

int main(int argc, char *argv[])
{
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1040; height: 740; visible: true }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    if (stay)
        QGuiApplication::setQuitOnLastWindowClosed(false);
    else
        reportAfterFirstFrame(window);
    return QGuiApplication::exec();
}
