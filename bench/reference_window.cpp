// The bare reference for start-up figures: a minimal Qt Quick program with one empty
// 1040 × 740 window that exits after its first frame.
#include "FirstFrame.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1040; height: 740; visible: true }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    reportAfterFirstFrame(window);
    return QGuiApplication::exec();
}
