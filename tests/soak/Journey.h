#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <random>

class Checks;
class ManualClock;
class Screens;
class SoakServer;

// The player's journey as a seeded random walk: link, choose a class, sync, claim, trade,
// craft, equip, upgrade, salvage, befriend, found and run a guild, donate, export, log out and
// back in, with time passing on the fast clock and the world acting on its own. Each step is
// one of those the screens on show allow, and is done as a view does it: through the view
// model's operations and invokables, then waiting until it settles.
class Journey
{
public:
    static constexpr auto RiotId = "Dauerlauf#SOAK";

    Journey(Screens &screens, SoakServer &server, ManualClock &clock, Checks &checks, quint64 seed,
            std::chrono::milliseconds requestLimit);

    // Runs one step; its name. Now and then a step is left running while the next one starts,
    // as an impatient player clicks on.
    QString step();

    // For a checkpoint, with the chaos stopped: waits until nothing is busy, brings the client
    // to the main screen (linking and choosing a class when it is elsewhere), then refreshes
    // what is on show once, while answers from before the chaos stopped may still arrive, and
    // waits until every request has ended. False when the main screen cannot be reached.
    // `refreshed` runs as soon as that refresh has answered, before the stragglers end.
    bool settleAndRefresh(const std::function<void()> &refreshed);

    const QMap<QString, int> &stepCounts() const { return m_counts; }
    // Why a checkpoint's refresh was made a second time: the fresh loads that failed.
    const QStringList &refreshedAgain() const { return m_refreshedAgain; }

private:
    using Done = std::function<bool()>;
    struct Step {
        QString name;
        int weight;
        std::function<bool()> possible;
        std::function<Done()> start;
        // A load races the checkpoint's own refresh when it is left running; any other step
        // left running has ended before that refresh, as a player waits for an action that
        // shows no busy state (an export) to report before judging the screen.
        bool load = false;
    };

    QList<Step> steps();
    // Runs a task to its end on its own; whether it has ended.
    Done launch(QCoro::Task<> task);
    // Runs one of a checkpoint's fresh loads; notes in `failed` when it failed.
    template<typename Model>
    Done launchFresh(QCoro::Task<> load, Model *model, const QString &view,
                     const std::shared_ptr<QStringList> &failed);
    // Runs the event loop until `done` or the time for the longest action has passed.
    bool settle(const Done &done, const QString &what);
    bool nothingBusy() const;
    int below(int bound);
    bool chance(int inEvery) { return below(inEvery) == 0; }

    Screens &m_screens;
    SoakServer &m_server;
    ManualClock &m_clock;
    Checks &m_checks;
    std::mt19937_64 m_random;
    std::chrono::milliseconds m_requestLimit;
    QMap<QString, int> m_counts;
    // Actions left running while the next step started, until they end.
    QList<Done> m_running;
    QStringList m_refreshedAgain;
    qint64 m_steps = 0;
    int m_guildsFounded = 0;
};
