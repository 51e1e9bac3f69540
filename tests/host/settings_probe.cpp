// A separate process for the credential tests: each run is a fresh program start that uses
// the real host services and the settings store.
//   settings_probe save URL TOKEN      link: address and token
//   settings_probe forget-token        logout
//   settings_probe load [TOKEN]        prints {"serverUrl":…, "token":"absent|same|other"}
//   settings_probe save-many FIRST LAST saves the address http://version-N.example for N from
//                                      FIRST to LAST, one save after another, and prints N on
//                                      a line of its own once each save has returned
#include "DesktopHostBridge.h"
#include "Host.h"
#include "SettingsStore.h"
#include "TaskWaiter.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Host::configureApplication();
    const QStringList args = app.arguments().mid(1);
    auto host = DesktopHostBridge::forApplication();
    SettingsStore settings(*host);

    try {
        const QString command = args.value(0);
        if (command == "save"_L1) {
            TaskWaiter::wait(settings.saveSettings(
                {SettingsChange::serverUrl(args.value(1)), SettingsChange::token(args.value(2))}));
        } else if (command == "forget-token"_L1) {
            TaskWaiter::wait(settings.saveSettings({SettingsChange::token(std::nullopt)}));
        } else if (command == "save-many"_L1) {
            const int last = args.value(2).toInt();
            for (int version = args.value(1).toInt(); version <= last; ++version) {
                const QString address = u"http://version-%1.example"_s.arg(version);
                TaskWaiter::wait(settings.saveSettings({SettingsChange::serverUrl(address)}));
                std::printf("%d\n", version);
                std::fflush(stdout);
            }
        } else if (command == "load"_L1) {
            const Settings loaded = TaskWaiter::wait(settings.loadSettings());
            QJsonObject out;
            out.insert(u"serverUrl"_s,
                       loaded.serverUrl ? QJsonValue(*loaded.serverUrl) : QJsonValue());
            // The token itself is never printed, only whether it is the expected one.
            out.insert(u"token"_s,
                       !loaded.token                        ? u"absent"_s
                           : *loaded.token == args.value(1) ? u"same"_s
                                                            : u"other"_s);
            std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
        } else {
            std::fprintf(stderr, "unknown command\n");
            return 2;
        }
    } catch (const HostError &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
