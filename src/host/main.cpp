#include <QApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Organisation left empty so that the data folder is exactly the application id.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(u"app.vantorel.client"_s);
    QCoreApplication::setApplicationVersion(u"0.4.0"_s);
    QGuiApplication::setApplicationDisplayName(u"Vantorel"_s);

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(u"qrc:/Main.qml"_s));
    return QApplication::exec();
}
