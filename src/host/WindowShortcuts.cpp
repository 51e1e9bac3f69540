#include "WindowShortcuts.h"

#include "ScreenCommands.h"

#include <QKeyEvent>
#include <QQuickItem>

namespace {

// A text input or text area holding what the player typed into it, or is still composing.
// Text that the program put there (a model's value, a saved description) can be undone by
// nobody, and counts only once the player changed it.
bool holdsTypedText(const QQuickItem *item)
{
    if (!item || !(item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")))
        return false;
    if (!item->property("preeditText").toString().isEmpty())
        return true;
    return item->property("canUndo").toBool() && !item->property("text").toString().isEmpty();
}

// Whether the item would use the key itself: Qt's shortcut override, which a text field
// accepts for the keys it edits with.
bool takesKey(QQuickItem *item, const QKeyEvent &key)
{
    if (!item)
        return false;
    QKeyEvent probe(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.text(),
                    key.isAutoRepeat(), key.count());
    probe.setAccepted(false);
    QCoreApplication::sendEvent(item, &probe);
    return probe.isAccepted();
}

} // namespace

WindowShortcuts::WindowShortcuts(QQuickWindow *window, ScreenCommands &commands, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_commands(commands)
{
    window->installEventFilter(this);
    window->contentItem()->installEventFilter(this);
}

WindowShortcuts::Command WindowShortcuts::commandFor(int key, Qt::KeyboardModifiers modifiers)
{
    // A digit of the number pad counts as well.
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_F5:
            return Command::Refresh;
        case Qt::Key_Escape:
            return Command::Dismiss;
        default:
            return Command::None;
        }
    }
    if (modifiers != Qt::ControlModifier)
        return Command::None;
    switch (key) {
    case Qt::Key_1:
        return Command::Tab1;
    case Qt::Key_2:
        return Command::Tab2;
    case Qt::Key_3:
        return Command::Tab3;
    case Qt::Key_4:
        return Command::Tab4;
    case Qt::Key_R:
        return Command::Refresh;
    case Qt::Key_W:
        return Command::Close;
    case Qt::Key_Q:
        return Command::Quit;
    default:
        return Command::None;
    }
}

bool WindowShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return QObject::eventFilter(watched, event);
    const auto &key = static_cast<const QKeyEvent &>(*event);
    const Command command = commandFor(key.key(), key.modifiers());
    // The other keys are taken before any control sees them. Escape is taken only when no
    // control wanted it on its way up from the focused one (an open select list closes on
    // it), that is when it reaches the window's root item.
    const bool turn = command == Command::Dismiss ? watched == m_window->contentItem()
                                                  : watched == m_window.data();
    QQuickItem *focused = m_window->activeFocusItem();
    // A held key acts once.
    if (command == Command::None || !turn || key.isAutoRepeat() || takesKey(focused, key))
        return QObject::eventFilter(watched, event);
    return run(command, holdsTypedText(focused)) || QObject::eventFilter(watched, event);
}

bool WindowShortcuts::run(Command command, bool keepText)
{
    switch (command) {
    case Command::Tab1:
    case Command::Tab2:
    case Command::Tab3:
    case Command::Tab4:
        if (keepText)
            return false;
        m_commands.openTab(int(command) - int(Command::Tab1));
        return true;
    case Command::Refresh:
        // Reloads keep what is typed.
        m_commands.refresh();
        return true;
    case Command::Close:
        // As the close button, which asks nothing of the fields either.
        m_window->close();
        return true;
    case Command::Quit:
        Q_EMIT quitRequested();
        return true;
    case Command::Dismiss:
        return m_commands.disarm() || (!keepText && m_commands.closeForm());
    case Command::None:
        break;
    }
    return false;
}
