#include "MainScreenModel.h"

#include "ApiError.h"
#include "BuildSettings.h"
#include "Clock.h"
#include "Detached.h"
#include "DisplayVocabulary.h"
#include "ExternalLinks.h"
#include "FailureText.h"
#include "HostBridge.h"
#include "Overview.h"
#include "PeriodicReload.h"
#include "PropertyUpdate.h"
#include "ShortcutNames.h"

#include <QVariantMap>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Views into string literals, which live as long as the program; toString() makes the copies that
// are handed out.
struct TabDef {
    QStringView id;
    QStringView label;
};

// The order gives the tab row and the shortcut index its meaning: index 0 is the overview, which
// is also the first tab shown, and index 3 is the guild.
constexpr TabDef Tabs[] = {
    {u"overview", u"Übersicht"},
    {u"character", u"Charakter"},
    {u"friends", u"Freunde"},
    {u"guild", u"Gilde"},
};

} // namespace

MainScreenModel::MainScreenModel(QObject *parent)
    : QObject(parent)
    , m_clock(&Clock::system())
    , m_grants(Overview::grantRoles())
    , m_essenceCards(Overview::essenceRoles())
    , m_currentTab(Tabs[0].id.toString())
{
    connect(this, &MainScreenModel::grantsChanged, this, &MainScreenModel::claimLabelChanged);
    connect(this, &MainScreenModel::claimingChanged, this, &MainScreenModel::claimLabelChanged);
    // The open tab's description names its key.
    connect(this, &MainScreenModel::currentTabChanged, this, &MainScreenModel::pageSummaryChanged);
}

void MainScreenModel::setRoot(AppRoot *root)
{
    if (m_root == root)
        return;
    if (m_root) {
        // The commands object has its own signals and a dismissal callback, so it is released
        // separately from the root; otherwise an old root's commands would go on driving this
        // screen.
        disconnect(m_root, nullptr, this, nullptr);
        disconnect(&m_root->commands(), nullptr, this, nullptr);
        m_root->commands().removeDismissals(this);
    }
    m_root = root;
    // Every new player record (ours, or a class change) redraws the header and balances.
    if (m_root) {
        connect(m_root, &AppRoot::sessionChanged, this, &MainScreenModel::showMe);
        followCommands();
        // A new session's word to its first screen, for example that it ends with the program.
        if (const QString note = m_root->takeNote(); !note.isEmpty())
            setNote(note);
    }
    // Runs without a root too: the balance cards are then emptied and the header getters give
    // their fallbacks.
    showMe();
    Q_EMIT rootChanged();
}

void MainScreenModel::start()
{
    // Without a root or an API client m_started stays false, so a later call can still start the
    // screen.
    if (m_started || !m_root || !m_root->api())
        return;
    m_started = true;
    // The refresh below counts as the first timed one, so the next falls due 60 s from here.
    m_lastRefresh = m_clock->now();
    detach(refresh());
    detach(askHealth());
    detach(runLoop());
}

QCoro::Task<> MainScreenModel::runLoop()
{
    QPointer self(this);
    // Bound once, so a clock set after the loop has started would change tick() but not this
    // loop's sleep.
    Clock &clock = *m_clock;
    while (self) {
        // Hidden, the loop has nothing to do: it waits without a timer, and the first tick
        // after the window shows again catches up with a refresh that fell due meanwhile.
        if (m_root && !m_root->windowVisible()) {
            co_await whileWindowHidden(m_root, this);
            if (!self)
                co_return;
            tick();
            continue;
        }
        co_await clock.sleep(TickInterval, this);
        if (!self)
            co_return;
        tick();
    }
}

void MainScreenModel::tick()
{
    if (!m_root || !m_root->windowVisible())
        return;
    const auto now = m_clock->now();
    // For example, a sync answered at 100 s keeps the 20 s interval until 340 s: with the last
    // refresh at 90 s, the first tick from 110 s on refreshes. From 340 s the 60 s interval
    // applies again.
    const auto interval = now < m_fastRefreshUntil ? FastRefreshInterval : RefreshInterval;
    if (now - m_lastRefresh < interval)
        return;
    // Set before the request is sent, so a failed refresh also waits out the full interval before
    // the next try.
    m_lastRefresh = now;
    // The loop does not wait: its refreshes are further apart than a request may take.
    detach(refresh());
}

QCoro::Task<> MainScreenModel::askHealth()
{
    if (!m_root || !m_root->api())
        co_return;
    QPointer self(this);
    // A copy in the coroutine's frame, so the request does not depend on the root keeping its
    // client during the wait.
    const ApiClient api = *m_root->api();
    try {
        const HealthInfo health = co_await api.health();
        if (self)
            updateProperty(this, m_publicUrl, health.publicUrl, &MainScreenModel::publicUrlChanged);
    } catch (...) {
        // Without an answer the footer simply offers no page links.
    }
}

QCoro::Task<> MainScreenModel::refresh()
{
    if (!m_root || !m_root->api())
        co_return;
    QPointer self(this);
    const ApiClient api = *m_root->api();
    const LoadOrder::Ticket ticket = m_loads.start();

    // 1. Both requests are in flight before either is awaited.
    QCoro::Task<Me> meRequest = api.me();
    QCoro::Task<QList<Grant>> grantsRequest = api.grants();
    std::optional<Me> me;
    std::optional<QList<Grant>> grants;
    std::exception_ptr failure;
    try {
        me = co_await std::move(meRequest);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        grants = co_await std::move(grantsRequest);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // An answer overtaken by a newer refresh's changes nothing, its failure included.
    if (!self || !m_loads.isCurrent(ticket))
        co_return;

    // 3. Either failed: nothing changes but the error line.
    if (failure) {
        setError(failureText(failure));
        co_return;
    }
    // 2. Both arrived: the grants first, so that the root's news of the player finds them.
    m_loads.show(ticket);
    showGrants(std::move(*grants));
    setError(QString());
    if (m_root)
        m_root->replaceMe(std::move(*me));
}

QCoro::Task<> MainScreenModel::sync()
{
    if (m_syncing || !m_root || !m_root->api())
        co_return;
    QPointer self(this);
    const ApiClient api = *m_root->api();
    setSyncing(true);
    setError(QString());
    try {
        co_await api.sync();
        if (!self)
            co_return;
        // The next tick that finds 20 s since the last refresh refreshes.
        m_fastRefreshUntil = m_clock->now() + FastRefreshSpan;
        setNote(u"Sync angefordert. Riot stellt Matches oft erst ein paar Minuten nach "
                "Spielende bereit – die Chronik füllt sich von selbst."_s);
    } catch (...) {
        if (!self)
            co_return;
        setError(failureText(std::current_exception()));
    }
    // Reached after success and failure alike; the early returns above have no object left to
    // reset.
    setSyncing(false);
}

QCoro::Task<> MainScreenModel::claimAll()
{
    if (m_claiming || !m_root || !m_root->api())
        co_return;
    QPointer self(this);
    const ApiClient api = *m_root->api();
    setClaiming(true);
    setError(QString());
    // The refresh has to wait until after the try block and runs for a successful claim alone:
    // after a failed one, a successful refresh would clear the error just shown.
    bool claimed = false;
    try {
        const ClaimResult result = co_await api.claimAll();
        if (!self)
            co_return;
        setNote(Overview::claimNote(result));
        claimed = true;
    } catch (...) {
        if (!self)
            co_return;
        setError(failureText(std::current_exception()));
    }
    // The chronicle and the balances change only through this refresh; the button stays
    // disabled until it is done.
    if (claimed)
        co_await refresh();
    if (self)
        setClaiming(false);
}

QCoro::Task<> MainScreenModel::logout()
{
    if (!m_root || !m_root->api())
        co_return;
    // Held apart from the screen, so the root can still finish the logout when the screen is
    // destroyed during the request.
    QPointer<AppRoot> root = m_root;
    const ApiClient api = *m_root->api();
    try {
        co_await api.logout();
    } catch (...) {
        // The player leaves in any case, also when the server cannot be reached.
    }
    if (root)
        co_await root->onLogout();
}

QCoro::Task<> MainScreenModel::exportData()
{
    if (!m_root || !m_root->api())
        co_return;
    QPointer self(this);
    // The file is saved even when the screen has gone meanwhile; the host lives as long as
    // the root, and the program may end while the answer is on its way.
    QPointer<AppRoot> root = m_root;
    const ApiClient api = *m_root->api();
    setError(QString());
    std::optional<JsonNode> answer;
    try {
        answer = co_await api.exportData();
    } catch (...) {
        if (self)
            setError(failureText(std::current_exception()));
        co_return;
    }
    if (!root)
        co_return;
    try {
        const QString saved = co_await root->host().saveDownload(
            QString::fromLatin1(ExportFileName), answer->toIndentedJson());
        if (self)
            setNote(u"Deine Daten wurden als %1 gespeichert (Download-Ordner)."_s.arg(saved));
    } catch (...) {
        // The system's reason alone ("Permission denied") would not say what failed, and may
        // not be German.
        if (self)
            setError(u"Die Datei konnte nicht gespeichert werden: "_s
                     + failureText(std::current_exception()));
    }
}

QCoro::Task<> MainScreenModel::deleteAccount()
{
    if (!m_root || !m_root->api())
        co_return;
    QPointer self(this);
    QPointer<AppRoot> root = m_root;
    const ApiClient api = *m_root->api();
    try {
        co_await api.deleteAccount();
    } catch (...) {
        // Unlike in logout(), a failure here returns before onLogout(), so the player stays signed
        // in and sees the reason.
        if (self)
            setError(failureText(std::current_exception()));
        co_return;
    }
    if (root)
        co_await root->onLogout();
}

QCoro::Task<> MainScreenModel::openPage(QString page)
{
    const QString address = pageLink(page);
    if (address.isEmpty() || !m_root)
        co_return;
    // A page link that the host could not open shows nothing: the error line belongs to
    // the refresh and the account actions.
    try {
        co_await openExternal(m_root->host(), address);
    } catch (...) {
    }
}

void MainScreenModel::perform(Action action)
{
    // The API operations are detached, so this returns at once and their results arrive through
    // the property signals. A repeated sync or claim is dropped by the guard in its method while
    // the first is still running.
    switch (action) {
    case Action::Sync:
        detach(sync());
        break;
    case Action::ClaimAll:
        detach(claimAll());
        break;
    case Action::ChangeClass:
        if (m_root)
            m_root->onChangeClass();
        break;
    case Action::Logout:
        detach(logout());
        break;
    case Action::ExportData:
        detach(exportData());
        break;
    case Action::DeleteAccount:
        detach(deleteAccount());
        break;
    case Action::OpenPrivacy:
        detach(openPage(u"datenschutz.html"_s));
        break;
    case Action::OpenTerms:
        detach(openPage(u"nutzungsbedingungen.html"_s));
        break;
    case Action::OpenImprint:
        detach(openPage(u"impressum.html"_s));
        break;
    }
}

QString MainScreenModel::displayName() const
{
    return m_root && m_root->me() ? m_root->me()->displayName : QString();
}

QString MainScreenModel::accountLine() const
{
    if (!m_root || !m_root->me())
        return {};
    const Me &me = *m_root->me();
    // The class is missing when the root has no class list or the list lacks the id; the line then
    // ends in `· keine Klasse`.
    const ClassDef *current = m_root->classes() ? m_root->classes()->find(me.classId) : nullptr;
    const QString className = current ? current->name : u"keine Klasse"_s;
    return me.riotId + u" · "_s + className;
}

QString MainScreenModel::restedText() const
{
    const qint64 rested = m_root && m_root->me() ? m_root->me()->restedMatches : 0;
    // Exactly 1 takes the singular; 0 reads `0 Matches`, which is also the text without a player.
    return rested == 1 ? u"Pausen-Bonus: 1 Match"_s : u"Pausen-Bonus: %1 Matches"_s.arg(rested);
}

QString MainScreenModel::syncLabel() const
{
    return m_syncing ? u"…"_s : u"Jetzt synchronisieren"_s;
}

QVariantList MainScreenModel::tabs() const
{
    QVariantList list;
    for (qsizetype i = 0; i < std::ssize(Tabs); ++i) {
        // The shortcut name is asked for by the zero-based index, the same numbering that
        // followCommands() uses for a requested tab.
        list.append(QVariantMap{{u"id"_s, Tabs[i].id.toString()},
                                {u"label"_s, Tabs[i].label.toString()},
                                {u"keys"_s, ShortcutNames::tab(int(i))}});
    }
    return list;
}

void MainScreenModel::selectTab(const QString &tab)
{
    const bool known = std::any_of(std::begin(Tabs), std::end(Tabs),
                                   [&](const TabDef &def) { return def.id == tab; });
    if (!known || tab == m_currentTab)
        return;
    // What the tab left showed is no longer what is open; the new tab's view sets its own as
    // it is made, while the change is announced (currentTabChanged also tells of the summary).
    m_pageSummary.clear();
    updateProperty(this, m_currentTab, tab, &MainScreenModel::currentTabChanged);
}

void MainScreenModel::setPageSummary(const QString &summary)
{
    updateProperty(this, m_pageSummary, summary, &MainScreenModel::pageSummaryChanged);
}

QString MainScreenModel::currentTabDescription() const
{
    const auto current = std::find_if(std::begin(Tabs), std::end(Tabs),
                                      [&](const TabDef &def) { return def.id == m_currentTab; });
    const QString keys = current == std::end(Tabs)
        ? QString()
        : ShortcutNames::tab(int(std::distance(std::begin(Tabs), current)));
    return m_pageSummary.isEmpty() ? keys : m_pageSummary + u". "_s + keys;
}

QString MainScreenModel::overviewSummary() const
{
    return m_grantList.isEmpty() ? u"Essenzen, Chronik: Keine neuen Einträge"_s
                                 : u"Essenzen, Chronik: "_s + totalsText();
}

void MainScreenModel::setTradeOpen(bool open)
{
    updateProperty(this, m_tradeOpen, open, &MainScreenModel::tradeOpenChanged);
}

QString MainScreenModel::tradeToggleLabel() const
{
    return m_tradeOpen ? u"Tausch schließen"_s : u"Tauschen (2:1)"_s;
}

QString MainScreenModel::tradeToggleKeys() const
{
    return m_tradeOpen ? ShortcutNames::escape() : QString();
}

QString MainScreenModel::windowKeys() const
{
    return ShortcutNames::windowKeys();
}

void MainScreenModel::followCommands()
{
    ScreenCommands &commands = m_root->commands();
    // An index outside Tabs is ignored: 3 opens the guild, 4 does nothing.
    connect(&commands, &ScreenCommands::tabRequested, this, [this](int index) {
        if (index >= 0 && index < std::ssize(Tabs))
            selectTab(Tabs[index].id.toString());
    });
    // The refresh of the timed loop, counted as one of its refreshes.
    connect(&commands, &ScreenCommands::refreshRequested, this, [this] {
        if (!m_started)
            return;
        // Moving the time stamp puts the next timed refresh a full interval after this one.
        m_lastRefresh = m_clock->now();
        detach(refresh());
    });
    // The result tells whether there was something to close: true after closing the trade, false
    // when it was closed already.
    commands.addDismissal(this, [this] {
        if (!m_tradeOpen)
            return false;
        setTradeOpen(false);
        return true;
    });
}

QString MainScreenModel::totalsText() const
{
    return Overview::totalsText(m_grantList, m_root ? m_root->essences() : QList<EssenceKind>());
}

QString MainScreenModel::claimLabel() const
{
    // The number counts grants, not essence: three pending rewards give `Alles abholen (3)`.
    return m_claiming ? u"…"_s : u"Alles abholen (%1)"_s.arg(m_grantList.size());
}

QString MainScreenModel::serverLine() const
{
    return u"Server: %1 · App %2"_s.arg(m_root ? m_root->serverUrl() : QString(),
                                        QString::fromUtf16(BuildSettings::AppVersion));
}

QString MainScreenModel::pageLink(QStringView page) const
{
    return publicPageLink(m_publicUrl, page);
}

void MainScreenModel::showMe()
{
    // Null without a root or a player; each essence kind the root knows then still gets a card,
    // filled from a default EssenceAmounts.
    const Me *me = m_root && m_root->me() ? &*m_root->me() : nullptr;
    // The relative time is worked out here and stored, so its wording moves on only when this runs
    // again.
    m_lastSyncedText = relativeTime(me ? me->lastSyncedAt : QString(), m_clock->currentDateTime());
    QList<RecordListModel::Row> cards;
    if (m_root) {
        for (const EssenceKind &kind : m_root->essences())
            cards.append(Overview::essenceCard(kind, me ? me->essences : EssenceAmounts()));
    }
    m_essenceCards.replace(std::move(cards));
    Q_EMIT meChanged();
}

void MainScreenModel::showGrants(QList<Grant> grants)
{
    m_grantList = std::move(grants);
    const QList<EssenceKind> essences = m_root ? m_root->essences() : QList<EssenceKind>();
    // Only the rewards that changed are built again.
    m_grants.replace(m_grantRows.rows(m_grantList, essences, [&essences](const Grant &grant) {
        return Overview::grantCard(grant, essences);
    }));
    Q_EMIT grantsChanged();
}

void MainScreenModel::setSyncing(bool syncing)
{
    updateProperty(this, m_syncing, syncing, &MainScreenModel::syncingChanged);
}

void MainScreenModel::setClaiming(bool claiming)
{
    updateProperty(this, m_claiming, claiming, &MainScreenModel::claimingChanged);
}

void MainScreenModel::setNote(const QString &note)
{
    updateProperty(this, m_note, note, &MainScreenModel::noteChanged);
}

void MainScreenModel::setError(const QString &error)
{
    updateProperty(this, m_error, error, &MainScreenModel::errorChanged);
}
