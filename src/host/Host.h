#pragma once

#include "AppRoot.h"
#include "ContentPolicy.h"
#include "HostBridge.h"
#include "TrayIcon.h"

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStringList>

#include <chrono>
#include <memory>

// The desktop host: the host services, the main window "main" with the interface, and the
// notification-area icon. One per process.
class UpdateHandshake;

class Host : public QObject
{
    Q_OBJECT

public:
    // How the window starts: on the screen, or hidden in the notification area (the option
    // TrayOption, which the installer gives when it starts again a program whose window was
    // hidden). Without a notification area the window is always shown.
    enum class StartMode { Shown, InTray };
    static constexpr auto TrayOption = "--tray";
    // From the program's arguments, the program's name first.
    static StartMode startModeFrom(const QStringList &arguments);

    // How long the end of the program may wait for the server.
    static constexpr std::chrono::milliseconds EndLimit{3000};

    // Names the application so that its data folder is exactly its identifier. Works for a
    // QCoreApplication too.
    static void configureApplication();

    explicit Host(std::unique_ptr<HostBridge> services, QObject *parent = nullptr);
    ~Host() override;

    // Builds the window and the icon and starts the interface. Returns the description of
    // the failure, or an empty text when everything is up.
    QString start(StartMode mode = StartMode::Shown);
    // Ends the event loop with status 0: "Beenden" and Ctrl+Q.
    void quit();
    // After the event loop has ended: hides the window and lets the interface finish its
    // session, for at most a few seconds.
    void end();

    QQuickWindow *mainWindow() const { return m_window; }
    // None on desktops without a notification area.
    TrayIcon *trayIcon() const { return m_tray.get(); }
    AppRoot &appRoot() { return m_root; }

private:
    // With the start-up trace on, marks the first frame that shows each screen.
    void traceFirstFrames();

    std::unique_ptr<HostBridge> m_services;
    AppRoot m_root;
    ContentPolicy::NetworkFactory m_networkFactory;
    ContentPolicy::Interceptor m_interceptor;
    QQmlApplicationEngine m_engine;
    std::unique_ptr<TrayIcon> m_tray;
    QPointer<QQuickWindow> m_window;
#ifdef Q_OS_WIN
    // Lets the installer find the program and end it.
    std::unique_ptr<UpdateHandshake> m_handshake;
#endif
};
