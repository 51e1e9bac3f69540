// Where the client's start-up goes, module by module: one process imports the program's QML
// modules one after another, in the order the window meets them, and prints what each step
// added in time and resident memory. The steps are cumulative, so each figure is the cost on
// top of the steps above it. `--widgets` starts with the widgets application object that the
// notification-area menu needs, in place of the plain one.
#include "Host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE))
        / (1024.0 * 1024.0);
}

class Steps
{
public:
    Steps() { m_timer.start(); }

    void report(const char *step)
    {
        const double ms = double(m_timer.nsecsElapsed()) / 1e6;
        const double mb = residentMb();
        std::printf("%-44s %8.1f ms %7.1f MB\n", step, ms - m_ms, mb - m_mb);
        m_ms = ms;
        m_mb = mb;
    }

private:
    QElapsedTimer m_timer;
    double m_ms = 0;
    double m_mb = residentMb();
};

// Compiles and creates a small component, keeping the object so nothing is unloaded.
bool create(QQmlEngine &engine, const char *qml, std::vector<std::unique_ptr<QObject>> &kept)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/step.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    kept.push_back(std::move(object));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool widgets = argc > 1 && std::strcmp(argv[1], "--widgets") == 0;
    Steps steps;
    std::unique_ptr<QGuiApplication> app;
    if (widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    Host::configureApplication();
    steps.report(widgets ? "application object (widgets)" : "application object");

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    steps.report("QML engine");

    struct Step {
        const char *name;
        const char *qml;
    };
    const Step ladder[] = {
        {"QtQuick", "import QtQuick\nItem {}"},
        {"QtQuick window, shown",
         "import QtQuick\nWindow { width: 1040; height: 740; visible: true }"},
        {"QtQuick.Templates", "import QtQuick.Templates as T\nimport QtQml\nQtObject {}"},
        {"QtQuick.Controls.Basic", "import QtQuick.Controls.Basic\nimport QtQml\nQtObject {}"},
        {"QtQuick.Layouts", "import QtQuick.Layouts\nimport QtQml\nQtObject {}"},
        {"Vantorel.Theme (and the pixel font)",
         "import Vantorel.Theme\nimport QtQml\nQtObject { property string f: Theme.pixelFamily }"},
        {"Vantorel.Core", "import Vantorel.Core\nimport QtQml\nQtObject {}"},
        {"Vantorel.Onboarding", "import Vantorel.Onboarding\nimport QtQml\nQtObject {}"},
        {"Vantorel.Main (with Character and Social)",
         "import Vantorel.Main\nimport QtQml\nQtObject {}"},
        {"Vantorel.Host (the window's own file)",
         "import Vantorel.Host\nimport QtQml\nQtObject {}"},
    };
    std::vector<std::unique_ptr<QObject>> kept;
    for (const Step &step : ladder) {
        if (!create(engine, step.qml, kept))
            return 1;
        steps.report(step.name);
    }
    return 0;
}
