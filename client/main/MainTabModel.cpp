/*
 * Ties a tab to its main screen, launches its first load once, and runs its server actions one at
 * a time. start() needs the client that api() finds through the screen's root before it calls
 * begin(). runStep() drives the busy flag and both text lines, and checks after the action and
 * after the continuation whether the tab still exists.
 */
#include "MainTabModel.h"

#include "FailureText.h"
#include "PropertyUpdate.h"

#include <optional>

MainTabModel::MainTabModel(QObject *parent)
    : QObject(parent)
{
}

void MainTabModel::setScreen(MainScreenModel *screen)
{
    if (m_screen == screen)
        return;
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (m_screen)
        connect(m_screen, &MainScreenModel::meChanged, this, [this] { playerChanged(); });
    Q_EMIT screenChanged();
}

void MainTabModel::start()
{
    // m_started is set only past this check, so a call made without a session leaves a later call
    // free to start the tab.
    if (m_started || !api())
        return;
    m_started = true;
    // Escape closes the tab's open form; the tab is discarded when it is left.
    m_screen->root()->commands().addDismissal(this, [this] { return dismiss(); });
    begin();
}

const ApiClient *MainTabModel::api() const
{
    if (!m_screen || !m_screen->root() || !m_screen->root()->api())
        return nullptr;
    return &*m_screen->root()->api();
}

QCoro::Task<> MainTabModel::runStep(Action action, Continuation succeeded, bool changesBalances)
{
    const ApiClient *current = api();
    if (m_busy || !current)
        co_return;
    QPointer self(this);
    const QPointer<MainScreenModel> main = m_screen;
    // The coroutine keeps its own copy, so the client stays valid for the action even if the
    // session ends meanwhile.
    const ApiClient client = *current;

    setBusy(true);
    setError(QString());
    setNote(QString());
    std::optional<JsonNode> answer;
    try {
        answer = co_await action(client);
    } catch (...) {
        if (self)
            setError(failureText(std::current_exception()));
    }
    if (!self) {
        // The tab's members are gone here, so the refresh goes through the pointer taken before
        // the wait.
        if (answer && changesBalances && main)
            co_await main->refresh();
        co_return;
    }
    if (answer)
        co_await succeeded(*answer);
    if (self)
        setBusy(false);
}

void MainTabModel::setBusy(bool busy)
{
    updateProperty(this, m_busy, busy, &MainTabModel::busyChanged);
}

void MainTabModel::setError(const QString &error)
{
    updateProperty(this, m_error, error, &MainTabModel::errorChanged);
}

void MainTabModel::setNote(const QString &note)
{
    updateProperty(this, m_note, note, &MainTabModel::noteChanged);
}
