// Qt 6.4 tells assistive technology that a Qt Quick item with `enabled: false` is enabled and
// focusable, so a screen reader announces a button that cannot be pressed as if it could be,
// and nothing tells it when the item is enabled or disabled later. Qt's own interface for
// Quick items is handed out here with that corrected. All of this can go once Qt's own Quick
// item interface reports it.
//
// The factory is installed from the QCoreApplication constructor. Qt asks factories in the
// order they were installed, Qt Quick installs its own only when QML first imports QtQuick,
// and an interface, once made, is kept for the item's lifetime: installed any later, ours
// would never be asked. Nothing calls into this file, so the theme links it whole
// (CMakeLists.txt); otherwise the linker would drop it from every program.

#include <QAccessible>
#include <QCoreApplication>
#include <QQuickItem>

#include <private/qaccessiblequickitem_p.h>
#include <private/qquickitem_p.h>

namespace {

using namespace Qt::StringLiterals;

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

class QuickItemWithEnabledState : public QAccessibleQuickItem
{
public:
    explicit QuickItemWithEnabledState(QQuickItem *item)
        : QAccessibleQuickItem(item)
    {
        announceEnabledChanges(item);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        if (!item()->isEnabled()) {
            state.disabled = true;
            state.focusable = false;
        }
        return state;
    }

    // Assistive technology could otherwise still type into, toggle or step a disabled control.
    void setText(QAccessible::Text type, const QString &text) override
    {
        if (item()->isEnabled())
            QAccessibleQuickItem::setText(type, text);
    }

    void doAction(const QString &name) override
    {
        if (item()->isEnabled())
            QAccessibleQuickItem::doAction(name);
    }

    void setCurrentValue(const QVariant &value) override
    {
        if (item()->isEnabled())
            QAccessibleQuickItem::setCurrentValue(value);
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
    return new QuickItemWithEnabledState(item);
}

void installQuickItemFactory()
{
    QAccessible::installFactory(quickItemFactory);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installQuickItemFactory)
