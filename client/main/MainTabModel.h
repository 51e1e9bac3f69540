#pragma once

#include "MainScreenModel.h"
#include "Records.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQmlIntegration>

#include <QCoro/QCoroTask>

#include <functional>

// What every tab of the main screen shares: the main screen it lives in (for the server
// client, the player, the clock and the balance refresh), the busy flag that lets one action
// run at a time, and the error and note lines. A tab model derives from it and starts its
// loads in begin().
class MainTabModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MainScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)

public:
    using Action = std::function<QCoro::Task<JsonNode>(const ApiClient &)>;

    explicit MainTabModel(QObject *parent = nullptr);

    MainScreenModel *screen() const { return m_screen; }
    void setScreen(MainScreenModel *screen);
    bool busy() const { return m_busy; }
    const QString &error() const { return m_error; }
    const QString &note() const { return m_note; }

    // Calls begin() once, as soon as the tab has a screen with a session; QML starts it when
    // the view is complete.
    void start();

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override { start(); }

Q_SIGNALS:
    void screenChanged();
    void busyChanged();
    void errorChanged();
    void noteChanged();

protected:
    // The session's server client, or null while there is none.
    const ApiClient *api() const;
    // The first load and whatever keeps the tab fresh.
    virtual void begin() { }
    // A new player record has arrived (balances, class, …).
    virtual void playerChanged() { }
    // Escape: closes the tab's open form, if there is one, and says whether it did.
    virtual bool dismiss() { return false; }

    // One action as every tab runs it: nothing while busy; busy; both lines cleared; the
    // action; when it succeeds `succeeded` with its answer (the note, the reloads), when it
    // fails the message in the error line and nothing else; busy clears last.
    // When the tab is left before the action ends, `succeeded` has nothing left to show; an
    // action that `changesBalances` still runs the main screen's refresh, since the essence
    // cards, the trade and the forge would otherwise offer what was just spent.
    using Continuation = std::function<QCoro::Task<>(const JsonNode &answer)>;
    QCoro::Task<> runStep(Action action, Continuation succeeded, bool changesBalances = false);

    void setBusy(bool busy);
    void setError(const QString &error);
    void setNote(const QString &note);

private:
    QPointer<MainScreenModel> m_screen;
    bool m_started = false;
    bool m_busy = false;
    QString m_error;
    QString m_note;
};
