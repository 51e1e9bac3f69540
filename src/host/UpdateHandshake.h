#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>

class QWinEventNotifier;

// The program's side of the handshake with its installer and uninstaller on Windows
// (packaging/windows/running.nsh), which must end a running Vantorel before they replace or
// remove its files: Windows does not let them overwrite a running program or its DLLs.
//
// - While the program runs it holds the mutex RunningName, in its session's namespace
//   (Local\) and, where it may, in the machine's (Global\), so that an installer in any
//   session that it can see finds it. It is a mark only, not a single-instance guard: a
//   second start finds it and runs on.
// - Setting the event QuitName asks it to end, as "Beenden" does.
// - While the main window is shown it also holds ShownName in its session, so that the
//   installer knows whether to start it again with its window or in the notification area.
//
// Only administrators, the system and the player may open these objects; one that someone
// else made first under the same name is ignored.
class UpdateHandshake : public QObject
{
    Q_OBJECT

public:
    static constexpr auto RunningName = L"app.vantorel.client.running";
    static constexpr auto QuitName = L"app.vantorel.client.quit";
    static constexpr auto ShownName = L"app.vantorel.client.shown";

    // Takes the running mark for the rest of the process: first thing at start-up, so that
    // an installer sees a program that is still starting. The system lets the mark go when
    // the process has ended, after its files are no longer in use.
    static void markRunning();

    UpdateHandshake(QObject *parent = nullptr);
    ~UpdateHandshake() override;

    // Follows the main window's visibility and, from the next pass of the event loop, listens
    // for the installer's request.
    void follow(QWindow *window);

Q_SIGNALS:
    void quitRequested();

private:
    struct Handles;

    void followVisibility();

    std::unique_ptr<Handles> m_handles;
    QPointer<QWindow> m_window;
};
