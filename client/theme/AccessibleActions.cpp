#include "AccessibleActions.h"

#include <QAccessibleActionInterface>
#include <QQuickItem>

#include <private/qquickabstractbutton_p.h>
#include <private/qquickabstractbutton_p_p.h>
#include <private/qquickcombobox_p.h>
#include <private/qquickpopup_p.h>

namespace {

const QString &press()
{
    return QAccessibleActionInterface::pressAction();
}

// nextCheckState() is protected; a click calls it just before `clicked`.
struct ButtonAccess : QQuickAbstractButton {
    using QQuickAbstractButton::nextCheckState;
};

// What releasing Space on a focused button does: the next check state (a check box ticks,
// with `toggled`), then `clicked`.
void click(QQuickAbstractButton *button)
{
    (button->*&ButtonAccess::nextCheckState)();
    QQuickAbstractButtonPrivate::get(button)->trigger();
}

// A click on a select list opens its list, or closes it without choosing.
void clickList(QQuickComboBox *list, bool openOnly)
{
    QQuickPopup *popup = list->popup();
    if (!popup)
        return;
    if (!popup->isVisible())
        popup->open();
    else if (!openOnly)
        popup->close();
}

// The number field's own step, which the arrow keys and its small arrows use: onto the grid
// of `stepSize` from `from`, within the range.
bool step(QQuickItem *field, int direction)
{
    if (field->metaObject()->indexOfMethod("stepBy(QVariant)") < 0)
        return false;
    return QMetaObject::invokeMethod(field, "stepBy", Q_ARG(QVariant, direction));
}

// `offered` with `added` in front, in that order, each once.
QStringList inFront(const QStringList &added, QStringList offered)
{
    for (const QString &name : added)
        offered.removeAll(name);
    return added + offered;
}

} // namespace

namespace AccessibleActions {

QStringList names(const QQuickItem *item, QStringList offered)
{
    offered.removeDuplicates();
    if (const auto *button = qobject_cast<const QQuickAbstractButton *>(item)) {
        if (button->isCheckable())
            return inFront({QAccessibleActionInterface::toggleAction(), press()}, offered);
        return inFront({press()}, offered);
    }
    if (qobject_cast<const QQuickComboBox *>(item))
        return inFront({press(), QAccessibleActionInterface::showMenuAction()}, offered);
    return offered;
}

bool perform(QQuickItem *item, const QString &action)
{
    if (auto *button = qobject_cast<QQuickAbstractButton *>(item)) {
        if (action != press()
            && !(action == QAccessibleActionInterface::toggleAction() && button->isCheckable()))
            return false;
        click(button);
        return true;
    }
    if (auto *list = qobject_cast<QQuickComboBox *>(item)) {
        const bool showMenu = action == QAccessibleActionInterface::showMenuAction();
        if (action != press() && !showMenu)
            return false;
        clickList(list, showMenu);
        return true;
    }
    if (action == QAccessibleActionInterface::increaseAction())
        return step(item, 1);
    if (action == QAccessibleActionInterface::decreaseAction())
        return step(item, -1);
    return false;
}

} // namespace AccessibleActions
