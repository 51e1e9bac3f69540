#pragma once

#include "CharacterTabModel.h"
#include "FirstFrame.h"
#include "FriendsTabModel.h"
#include "GuildTabModel.h"
#include "MainScreenModel.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <optional>

// The main screen's tabs with data, for the benchmarks that show them on the real window.
namespace MainTabs {

inline QQuickItem *findItem(QQuickItem *item, QStringView objectName)
{
    if (!item || item->objectName() == objectName)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

// Whether the tab `id` is on screen with its data. Each tab of the main screen needs a rule
// here; a tab without one fails the run rather than being skipped.
inline std::optional<bool> showsData(QQuickWindow *window, const MainScreenModel &screen,
                                     const QString &id)
{
    using namespace Qt::StringLiterals;
    static const QStringList known{u"overview"_s, u"character"_s, u"friends"_s, u"guild"_s};
    if (!known.contains(id))
        return std::nullopt;
    if (screen.currentTab() != id)
        return false;
    if (id == u"overview"_s) {
        const QQuickItem *chronicle = findItem(window->contentItem(), u"chronicle");
        return chronicle && chronicle->property("count").toInt() > 0;
    }
    if (id == u"character"_s) {
        auto *tab = window->findChild<CharacterTabModel *>();
        // The sheet and the forge's recipes arrive together.
        return tab && tab->loaded() && tab->recipes()->count() > 0;
    }
    if (id == u"friends"_s) {
        auto *tab = window->findChild<FriendsTabModel *>();
        return tab && tab->friends()->count() > 0;
    }
    const auto *tab = window->findChild<GuildTabModel *>();
    return tab && tab->loaded() && tab->hasGuild();
}

// The ids of the main screen's tabs, in order.
inline QStringList ids(const MainScreenModel &screen)
{
    QStringList ids;
    for (const QVariant &tab : screen.tabs())
        ids.append(tab.toMap().value(QStringLiteral("id")).toString());
    return ids;
}

// Shows the tabs `ids` from `index` on, one after the other, each until the first frame with
// its data, then calls `done` on the GUI thread. A tab without a rule ends the program with 1.
inline void visit(QQuickWindow *window, MainScreenModel *screen, QStringList ids, qsizetype index,
                  std::function<void()> done)
{
    if (index == ids.size()) {
        done();
        return;
    }
    const QString id = ids.at(index);
    if (!showsData(window, *screen, id).has_value()) {
        std::fprintf(stderr, "%s: no rule for when the tab %s shows its data\n",
                     qPrintable(QCoreApplication::applicationName()), qPrintable(id));
        QCoreApplication::exit(1);
        return;
    }
    onFirstFrameWhere(
        window, [window, screen, id] { return showsData(window, *screen, id).value_or(false); },
        [=] {
            // The swap may be reported from a render thread.
            QMetaObject::invokeMethod(
                screen, [=] { visit(window, screen, ids, index + 1, done); }, Qt::QueuedConnection);
        });
    screen->selectTab(id);
    window->update();
}

} // namespace MainTabs
