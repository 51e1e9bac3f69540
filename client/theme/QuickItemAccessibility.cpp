// Qt's own interface for Qt Quick items, handed out with what Qt 6.4 gets wrong corrected:
// - It tells assistive technology that an item with `enabled: false` is enabled and
//   focusable, so a screen reader announces a button that cannot be pressed as if it could
//   be, and nothing tells it when the item is enabled or disabled later.
// - Its actions do not act: "Press" on a button emits no clicked (AccessibleActions.h).
// - It has no value for a progress bar, and reads a number field's range from properties
//   that no control has (AccessibleRange.h).
// - For a control (button, text field, …) it announces the control's own role, whatever role
//   the view gave it. (The control also writes its own role over the view's once assistive
//   technology listens; a view that gives a role of its own sets it again on roleChanged.)
// - A number field is a spin button, although it is a text field.
// - It reports every focus scope around the focused control (a panel, a loader, a page) as
//   focused too, and announces such a scope as the focus when the focus falls back onto it
//   (its control disabled or removed), so a screen reader announces a nameless "panel".
//   Here only the item with the keyboard focus is focused, and only a control that takes the
//   focus by itself, or an item with a name, is announced as the focus.
// - A text field tells of every cursor move, also while it has no keyboard focus (its text
//   set by a view). A screen reader that hears of the move after the field got the focus
//   takes the field for the focus already and never announces it. Moves in a field without
//   the focus are not passed on.
// - An item is announced as shown when QML puts it into the tree, before it is complete: its
//   role and name are not yet its own, and a message line (a notification) that is hidden
//   while empty is announced anyway, so a screen reader says only "notification" (and hears
//   a name only once it asks, after the item is built). An item is also announced as shown
//   while it is torn down, out of any window. Here an item that is not complete, an empty
//   notification and an item out of any window are never announced as shown; a message line
//   made with its text is announced by its MessageAnnouncer once it is complete.
// All of this can go once Qt's own Quick item interface does it.
//
// The factory is installed from the QCoreApplication constructor. Qt asks factories in the
// order they were installed, Qt Quick installs its own only when QML first imports QtQuick,
// and an interface, once made, is kept for the item's lifetime: installed any later, ours
// would never be asked. Nothing calls into this file, so the theme links it whole
// (CMakeLists.txt); otherwise the linker would drop it from every program.

#include "AccessibleActions.h"
#include "AccessibleRange.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <private/qaccessiblequickitem_p.h>
#include <private/qquickaccessibleattached_p.h>
#include <private/qquickitem_p.h>
#include <private/qquicktextinput_p.h>

namespace {

using namespace Qt::StringLiterals;

// Whether assistive technology may hear of `item` as the focus: a control that Tab reaches,
// or anything else with a name; never a nameless container.
bool announcedAsFocus(QQuickItem *item)
{
    if (item->activeFocusOnTab())
        return true;
    const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible && !accessible->text(QAccessible::Name).isEmpty();
}

// Tells assistive technology each time the item is enabled or disabled. Once per item: an item
// can get more than one interface, because QML changes an object's type while building it and
// Qt keeps an interface per type. The announcer is a child of the item, and queued, so the
// item is whole when the event asks for its state (an item that loses its parent while being
// destroyed changes its enabled state too, and the queued call dies with the item).
void announceEnabledChanges(QQuickItem *item)
{
    static const QString name = u"enabledStateAnnouncer"_s;
    if (item->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *announcer = new QObject(item);
    announcer->setObjectName(name);
    QObject::connect(
        item, &QQuickItem::enabledChanged, announcer,
        [item] {
            QAccessible::State changed;
            changed.disabled = true;
            changed.focusable = true;
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}

class QuickItemInterface : public QAccessibleQuickItem
{
public:
    explicit QuickItemInterface(QQuickItem *item)
        : QAccessibleQuickItem(item)
    {
        announceEnabledChanges(item);
    }

    QAccessible::Role role() const override
    {
        if (isNumberField())
            return QAccessible::SpinBox;
        const auto *attached = QQuickAccessibleAttached::attachedProperties(item());
        if (attached && attached->role() != QAccessible::NoRole)
            return attached->role();
        return QAccessibleQuickItem::role();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        if (isNumberField())
            state.editable = !item()->property("readOnly").toBool();
        if (!item()->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        if (state.focused) {
            const QQuickWindow *window = item()->window();
            state.focused
                = window && window->activeFocusItem() == item() && announcedAsFocus(item());
        }
        return state;
    }

    // A number field's text is its value as typed, which Qt hands out only for a text role.
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value && isNumberField())
            return item()->property("text").toString();
        return QAccessibleQuickItem::text(type);
    }

    // Assistive technology could otherwise still type into, toggle or step a disabled control.
    void setText(QAccessible::Text type, const QString &text) override
    {
        if (!item()->isEnabled())
            return;
        if (type == QAccessible::Value && isNumberField())
            item()->setProperty("text", text);
        else
            QAccessibleQuickItem::setText(type, text);
    }

    QStringList actionNames() const override
    {
        return AccessibleActions::names(item(), QAccessibleQuickItem::actionNames());
    }

    // A handler the view gave (Accessible.onPressAction) comes first, as in Qt.
    void doAction(const QString &name) override
    {
        if (!item()->isEnabled())
            return;
        auto *attached = QQuickAccessibleAttached::attachedProperties(item());
        if (attached && attached->doAction(name))
            return;
        if (!AccessibleActions::perform(item(), name))
            QAccessibleQuickItem::doAction(name);
    }

    QVariant currentValue() const override { return AccessibleRange::current(item()); }
    QVariant minimumValue() const override { return AccessibleRange::minimum(item()); }
    QVariant maximumValue() const override { return AccessibleRange::maximum(item()); }
    QVariant minimumStepSize() const override { return AccessibleRange::step(item()); }

    void setCurrentValue(const QVariant &value) override
    {
        if (item()->isEnabled())
            AccessibleRange::set(item(), value);
    }

protected:
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        const QAccessible::Role role = this->role();
        if (type == QAccessible::ValueInterface) {
            const bool ranged = role == QAccessible::ProgressBar || role == QAccessible::SpinBox
                || role == QAccessible::Slider || role == QAccessible::Dial
                || role == QAccessible::ScrollBar;
            return ranged && AccessibleRange::applies(item())
                ? static_cast<QAccessibleValueInterface *>(this)
                : nullptr;
        }
        if (type == QAccessible::TextInterface && isNumberField())
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleQuickItem::interface_cast(type);
    }

private:
    // A text input with a value in a range: the theme's number field.
    bool isNumberField() const
    {
        return qobject_cast<QQuickTextInput *>(item()) && AccessibleRange::applies(item());
    }
};

// Answers exactly where Qt's own factory would make a plain Quick item interface: for the
// QQuickItem level of an item marked accessible. Windows and everything else stay Qt's.
QAccessibleInterface *quickItemFactory(const QString &className, QObject *object)
{
    if (className != QLatin1StringView("QQuickItem"))
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible)
        return nullptr;
    return new QuickItemInterface(item);
}

QAccessible::UpdateHandler qtUpdateHandler = nullptr;

// A notification without text that is shown: nothing to say.
bool emptyNotificationShown(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::ObjectShow)
        return false;
    QAccessibleInterface *accessible = event->accessibleInterface();
    return accessible && accessible->role() == QAccessible::Notification
        && accessible->text(QAccessible::Name).isEmpty();
}

void passOnUpdate(QAccessibleEvent *event)
{
    auto *item = qobject_cast<QQuickItem *>(event->object());
    if (item && event->type() == QAccessible::TextCaretMoved && !item->hasActiveFocus())
        return;
    if (item && event->type() == QAccessible::Focus && !announcedAsFocus(item))
        return;
    if (item && event->type() == QAccessible::ObjectShow) {
        if (!item->window())
            return;
        if (!QQuickItemPrivate::get(item)->componentComplete)
            return;
    }
    if (emptyNotificationShown(event))
        return;
    // Qt's own way on: its handler, or without one the platform's accessibility bridge.
    QAccessible::installUpdateHandler(qtUpdateHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(passOnUpdate);
}

void installQuickItemFactory()
{
    QAccessible::installFactory(quickItemFactory);
    qtUpdateHandler = QAccessible::installUpdateHandler(passOnUpdate);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installQuickItemFactory)
