#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// What the window's keyboard shortcuts ask of the interface: the host turns keys into these
// calls, and the screen shown and its tabs carry them out. One per application root.
class ScreenCommands : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows the main screen's tab at `index` (0 to 3), where the main screen is shown.
    void openTab(int index) { Q_EMIT tabRequested(index); }
    // Refreshes what is shown, as the timed reloads do once the window is shown again.
    void refresh() { Q_EMIT refreshRequested(); }

    // Escape, first: disarms every armed two-click button; false when none was armed.
    bool disarm();
    // Escape, then: closes the innermost open form; false when none was open.
    bool closeForm();
    // Whatever shows a form that Escape closes gives here how to close it: `close` closes
    // it when it is open and says whether it was. Asked newest first, for as long as `owner`
    // exists.
    void addDismissal(const QObject *owner, std::function<bool()> close);
    void removeDismissals(const QObject *owner);

Q_SIGNALS:
    void tabRequested(int index);
    void refreshRequested();

private:
    struct Dismissal {
        QPointer<const QObject> owner;
        std::function<bool()> close;
    };
    QList<Dismissal> m_dismissals;
};
