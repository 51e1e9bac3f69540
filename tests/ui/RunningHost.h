#pragma once

#include "FakeHostBridge.h"
#include "Host.h"
#include "QuickItems.h"
#include "ScriptedHttpServer.h"

#include <QAccessible>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <memory>

// The real host and window of a player whose session is saved: the address of `server` and a
// token in an in-memory host bridge. Script the server's answers, then start().
struct RunningHost {
    ScriptedHttpServer server;
    std::unique_ptr<Host> host;
    QQuickWindow *window = nullptr;

    // Starts the host and shows its window at `size`; false when either fails.
    bool start(QSize size)
    {
        auto bridge = std::make_unique<FakeHostBridge>();
        bridge->files.insert(QStringLiteral("settings.json"),
                             QJsonObject{{QStringLiteral("serverUrl"), server.baseUrl()}});
        bridge->credential = QStringLiteral("t");
        host = std::make_unique<Host>(std::move(bridge));
        if (!host->start().isEmpty())
            return false;
        window = host->mainWindow();
        window->resize(size);
        return QTest::qWaitForWindowExposed(window);
    }

    QQuickItem *item(const QString &name) const
    {
        return QuickItems::find(window->contentItem(), name);
    }

    // How many requests with this method went to exactly this path (with its query).
    qsizetype requestsTo(const QByteArray &method, const QString &path) const
    {
        const QList<RecordedRequest> &requests = server.requests();
        return std::count_if(requests.cbegin(), requests.cend(), [&](const RecordedRequest &each) {
            return each.method == method && each.target == path;
        });
    }

    // Scrolls the main page until `target` is in sight, as tabbing to it would.
    bool reveal(QQuickItem *target) const
    {
        QQuickItem *page = item(QStringLiteral("mainPage"));
        QMetaObject::invokeMethod(page, "reveal", Q_ARG(QVariant, QVariant::fromValue(target)));
        return QQuickTest::qWaitForPolish(window);
    }

    // Scrolls the main page until `target` is in sight and clicks it.
    void clickInSight(QQuickItem *target) const
    {
        QVERIFY(reveal(target));
        QTest::mouseClick(window, Qt::LeftButton, {}, QuickItems::centreOf(target));
    }
};

// Presses Tab until `item` has the keyboard focus, as a player does: a list is one stop of
// the Tab order, so on another row of the list that holds `item` the arrow keys go on to its
// row, and Tab from there. False after `presses` presses without it.
inline bool tabTo(QQuickWindow *window, QQuickItem *item, int presses = 40)
{
    for (int i = 0; i < presses && !item->hasActiveFocus(); ++i) {
        QQuickItem *focused = window->activeFocusItem();
        QQuickItem *rows = focused ? focused->parentItem() : nullptr;
        const QAccessibleInterface *access
            = focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
        const bool row = access
            && (access->role() == QAccessible::ListItem || access->role() == QAccessible::Grouping
                || access->role() == QAccessible::StaticText);
        const bool otherRow = row && rows && rows->isAncestorOf(item)
            && !focused->isAncestorOf(item) && focused != item;
        if (otherRow) {
            const bool below = item->mapToItem(focused, QPointF()).y() > 0
                || item->mapToItem(focused, QPointF()).x() > focused->width();
            QTest::keyClick(window, below ? Qt::Key_Down : Qt::Key_Up);
            if (window->activeFocusItem() != focused)
                continue;
        }
        QTest::keyClick(window, Qt::Key_Tab);
    }
    return item->hasActiveFocus();
}
