#pragma once

#include "AppRoot.h"
#include "LoadOrder.h"
#include "Overview.h"
#include "RecordListModel.h"
#include "RecordRows.h"
#include "Records.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQmlIntegration>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <chrono>

class Clock;

// The main screen: the header with the player and the sync button, the tabs, the footer with
// the account actions, and the overview's state (messages, balances, the chronicle and the
// claim). It keeps the player record and the pending rewards fresh with its refresh loop.
class MainScreenModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(AppRoot *root READ root WRITE setRoot NOTIFY rootChanged)
    // Header.
    Q_PROPERTY(QString displayName READ displayName NOTIFY meChanged)
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY meChanged)
    Q_PROPERTY(QString restedText READ restedText NOTIFY meChanged)
    Q_PROPERTY(QString lastSyncedText READ lastSyncedText NOTIFY meChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY syncingChanged)
    Q_PROPERTY(QString syncLabel READ syncLabel NOTIFY syncingChanged)
    // Tabs: [{id, label, keys}] in order (keys: the shortcut that opens it), and the id of the
    // shown one.
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    // The keys that act on the whole window, for the tab row's accessible description.
    Q_PROPERTY(QString windowKeys READ windowKeys CONSTANT)
    Q_PROPERTY(QString currentTab READ currentTab WRITE selectTab NOTIFY currentTabChanged)
    // What the open tab shows first, as its view tells it (`summary` of the tab's model), and
    // with it the open tab's accessible description: that, then its key. A screen reader
    // speaks it with the tab, and again when it changes while the tab has the focus. Opening
    // another tab empties it.
    Q_PROPERTY(QString pageSummary READ pageSummary WRITE setPageSummary NOTIFY pageSummaryChanged)
    Q_PROPERTY(QString currentTabDescription READ currentTabDescription NOTIFY pageSummaryChanged)
    // Messages, shown at the top of the overview.
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // Overview.
    Q_PROPERTY(RecordListModel *essenceCards READ essenceCards CONSTANT)
    Q_PROPERTY(bool tradeOpen READ tradeOpen WRITE setTradeOpen NOTIFY tradeOpenChanged)
    Q_PROPERTY(QString tradeToggleLabel READ tradeToggleLabel NOTIFY tradeOpenChanged)
    // The key that closes the open trade.
    Q_PROPERTY(QString tradeToggleKeys READ tradeToggleKeys NOTIFY tradeOpenChanged)
    Q_PROPERTY(RecordListModel *grants READ grants CONSTANT)
    Q_PROPERTY(QString totalsText READ totalsText NOTIFY grantsChanged)
    // What the overview shows first: its two headings, with the chronicle's totals.
    Q_PROPERTY(QString overviewSummary READ overviewSummary NOTIFY grantsChanged)
    // A card at least as tall as every pending one, for sizing the chronicle's cells.
    Q_PROPERTY(QVariantMap tallestCard READ tallestCard NOTIFY grantsChanged)
    Q_PROPERTY(bool claiming READ claiming NOTIFY claimingChanged)
    Q_PROPERTY(QString claimLabel READ claimLabel NOTIFY claimLabelChanged)
    // Footer.
    Q_PROPERTY(QString serverLine READ serverLine NOTIFY rootChanged)
    Q_PROPERTY(bool hasPublicPages READ hasPublicPages NOTIFY publicUrlChanged)

public:
    enum class Action {
        Sync,
        ClaimAll,
        ChangeClass,
        Logout,
        ExportData,
        DeleteAccount,
        OpenPrivacy,
        OpenTerms,
        OpenImprint,
    };
    Q_ENUM(Action)

    static constexpr std::chrono::milliseconds TickInterval{5000};
    static constexpr std::chrono::milliseconds RefreshInterval{60000};
    static constexpr std::chrono::milliseconds FastRefreshInterval{20000};
    static constexpr std::chrono::milliseconds FastRefreshSpan{240000};
    static constexpr auto ExportFileName = "vantorel-daten.json";

    explicit MainScreenModel(QObject *parent = nullptr);

    AppRoot *root() const { return m_root; }
    void setRoot(AppRoot *root);
    // Tests pass their own clock before start().
    void setClock(Clock &clock) { m_clock = &clock; }
    Clock &clock() const { return *m_clock; }

    // Starts the screen once: the first refresh, the one health query and the refresh loop.
    // QML starts it when the view is complete.
    void start();

    QString displayName() const;
    QString accountLine() const;
    QString restedText() const;
    const QString &lastSyncedText() const { return m_lastSyncedText; }
    bool syncing() const { return m_syncing; }
    QString syncLabel() const;
    QVariantList tabs() const;
    const QString &currentTab() const { return m_currentTab; }
    void selectTab(const QString &tab);
    const QString &pageSummary() const { return m_pageSummary; }
    void setPageSummary(const QString &summary);
    QString currentTabDescription() const;
    QString overviewSummary() const;
    const QString &note() const { return m_note; }
    const QString &error() const { return m_error; }
    RecordListModel *essenceCards() { return &m_essenceCards; }
    bool tradeOpen() const { return m_tradeOpen; }
    void setTradeOpen(bool open);
    QString tradeToggleLabel() const;
    QString tradeToggleKeys() const;
    QString windowKeys() const;
    RecordListModel *grants() { return &m_grants; }
    const QList<Grant> &grantList() const { return m_grantList; }
    QString totalsText() const;
    QVariantMap tallestCard() const { return Overview::tallestCard(m_grants.rows()); }
    bool claiming() const { return m_claiming; }
    QString claimLabel() const;
    QString serverLine() const;
    bool hasPublicPages() const { return !m_publicUrl.isEmpty(); }
    // The server's public page of that name, or an empty text while there are none.
    QString pageLink(QStringView page) const;

    Q_INVOKABLE void perform(MainScreenModel::Action action);

    // The operations, each awaitable by tests.
    // Asks for the player and the rewards at once; applies both or neither. Never throws: a
    // failure goes to the error line. The tabs and the trade call it after changing essences.
    QCoro::Task<> refresh();
    // One tick of the loop: refreshes when the window is visible and the interval has passed.
    void tick();
    QCoro::Task<> sync();
    QCoro::Task<> claimAll();
    QCoro::Task<> logout();
    QCoro::Task<> exportData();
    QCoro::Task<> deleteAccount();
    QCoro::Task<> openPage(QString page);

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override { start(); }

Q_SIGNALS:
    void rootChanged();
    void meChanged();
    void syncingChanged();
    void currentTabChanged();
    void pageSummaryChanged();
    void noteChanged();
    void errorChanged();
    void tradeOpenChanged();
    void grantsChanged();
    void claimingChanged();
    void claimLabelChanged();
    void publicUrlChanged();

private:
    // Ctrl+1 … Ctrl+4, the refresh by keyboard, and Escape closing the trade.
    void followCommands();
    QCoro::Task<> runLoop();
    QCoro::Task<> askHealth();
    void showMe();
    void showGrants(QList<Grant> grants);
    void setSyncing(bool syncing);
    void setClaiming(bool claiming);
    void setNote(const QString &note);
    void setError(const QString &error);

    QPointer<AppRoot> m_root;
    Clock *m_clock;
    LoadOrder m_loads;
    bool m_started = false;

    QString m_lastSyncedText;
    QList<Grant> m_grantList;
    RecordListModel m_grants;
    RecordRows<Grant, QList<EssenceKind>> m_grantRows{&Grant::id};
    RecordListModel m_essenceCards;
    QString m_note;
    QString m_error;
    bool m_syncing = false;
    bool m_claiming = false;
    bool m_tradeOpen = false;
    QString m_currentTab;
    QString m_pageSummary;
    QString m_publicUrl;
    std::chrono::milliseconds m_fastRefreshUntil{0};
    std::chrono::milliseconds m_lastRefresh{0};
};
