/*
 * Stands in for the QML views: it creates and discards the view models as the root's screen and
 * session change, and the tab models as the main screen's current tab changes. The root's signals
 * lead to showScreen(), the main model's to showTab(). Models have no parent, so this class owns
 * them and lets them go through discard().
 */
#include "Screens.h"

using namespace Qt::StringLiterals;

namespace {

// Deletion is deferred because the model may be in the middle of the signal or operation that led
// here. The pointer is cleared at once, so shown() no longer lists it.
template<typename T> void discard(QPointer<T> &model)
{
    if (model)
        model->deleteLater();
    model = nullptr;
}

} // namespace

Screens::Screens(AppRoot &root, Clock &clock, std::chrono::milliseconds requestLimit)
    : m_root(root)
    , m_clock(clock)
    , m_requestLimit(requestLimit)
{
    // Main.qml's Loader: the screen follows the root's screen, and the class picker and the
    // main screen need a session.
    connect(&m_root, &AppRoot::screenChanged, this, &Screens::showScreen);
    connect(&m_root, &AppRoot::sessionChanged, this, &Screens::showScreen);
    showScreen();
}

Screens::~Screens()
{
    discardTab();
    discard(m_setup);
    discard(m_picker);
    discard(m_main);
}

QList<QObject *> Screens::shown() const
{
    QList<QObject *> models;
    for (QObject *model : std::initializer_list<QObject *>{m_setup, m_picker, m_main, m_trade,
                                                           m_character, m_friends, m_guild}) {
        if (model)
            models.append(model);
    }
    return models;
}

// Safe to run twice for one change: a model that is still wanted is kept, not rebuilt.
void Screens::showScreen()
{
    const AppRoot::Screen screen = m_root.screen();
    const bool session = m_root.hasSession();
    const bool wantSetup = screen == AppRoot::Screen::Setup;
    const bool wantPicker = screen == AppRoot::Screen::Class && session;
    const bool wantMain = screen == AppRoot::Screen::Main && session;

    if (!wantSetup)
        discard(m_setup);
    if (!wantPicker)
        discard(m_picker);
    if (!wantMain) {
        // The tab models were given the main model through setScreen(), so they go first.
        discardTab();
        discard(m_main);
    }

    if (wantSetup && !m_setup) {
        m_setup = new SetupScreenModel;
        m_setup->setClock(m_clock);
        m_setup->setRequestLimit(m_requestLimit);
        m_setup->setRoot(&m_root);
    }
    if (wantPicker && !m_picker) {
        m_picker = new ClassPickerModel;
        m_picker->setRoot(&m_root);
    }
    if (wantMain && !m_main) {
        m_main = new MainScreenModel;
        m_main->setClock(m_clock);
        m_main->setRoot(&m_root);
        connect(m_main, &MainScreenModel::currentTabChanged, this, &Screens::showTab);
        m_main->start();
        // Needed for the initial tab, as the connection above reports just later changes.
        showTab();
    }
}

void Screens::showTab()
{
    discardTab();
    if (!m_main)
        return;
    const QString tab = m_main->currentTab();
    if (tab == u"character"_s) {
        m_character = new CharacterTabModel;
        m_character->setScreen(m_main);
        m_character->start();
    } else if (tab == u"friends"_s) {
        m_friends = new FriendsTabModel;
        m_friends->setScreen(m_main);
        m_friends->start();
    } else if (tab == u"guild"_s) {
        m_guild = new GuildTabModel;
        m_guild->setScreen(m_main);
        m_guild->start();
    } else {
        // The overview holds the trade form.
        m_trade = new TradeFormModel;
        m_trade->setScreen(m_main);
    }
}

void Screens::discardTab()
{
    discard(m_trade);
    discard(m_character);
    discard(m_friends);
    discard(m_guild);
}
