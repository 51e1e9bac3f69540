#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class QKeyEvent;
class ScreenCommands;

// The keyboard shortcuts of the main window:
//   Ctrl+1 … Ctrl+4   open the main screen's four tabs
//   F5, Ctrl+R        refresh what is shown, as the timed reloads do (no match sync)
//   Ctrl+W            close the window as its close button does: to the notification area,
//                     or, where there is none, ending the program
//   Ctrl+Q            end the program, as "Beenden" does
//   Escape            disarm an armed two-click button, or else close the open form
// A key goes to the focused control first when that control uses it for its text. Nor does a
// key act while the focused text field holds text that the player typed (or is composing) and
// that the key would throw away: a tab is discarded with its fields when it is left, a form
// when it closes.
// Disarming and refreshing keep the text; closing and ending ask nothing of the fields, as the
// close button and "Beenden" do not.
class WindowShortcuts : public QObject
{
    Q_OBJECT

public:
    enum class Command { None, Tab1, Tab2, Tab3, Tab4, Refresh, Close, Quit, Dismiss };
    Q_ENUM(Command)

    WindowShortcuts(QQuickWindow *window, ScreenCommands &commands, QObject *parent = nullptr);

    // The command that a key press stands for.
    static Command commandFor(int key, Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    // Ctrl+Q.
    void quitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Carries out the command, unless it would throw away the text of the focused field
    // (`keepText`); false when it did nothing, so that the key goes on as usual.
    bool run(Command command, bool keepText);

    QPointer<QQuickWindow> m_window;
    ScreenCommands &m_commands;
};
