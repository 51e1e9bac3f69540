#pragma once

#include "LoadOrder.h"
#include "MainTabModel.h"
#include "RecordListModel.h"
#include "Records.h"

#include <QString>
#include <QtQmlIntegration>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

// The tab "Freunde": the add form, the requests sent to the player, the friends with their
// presence line, and the requests the player has sent. The three lists are the server's; every
// button sends one request and reloads them. While the tab is open and the window visible, the
// lists are reloaded once a minute.
class FriendsTabModel : public MainTabModel
{
    Q_OBJECT
    QML_ELEMENT
    // The add form: the field's text as typed (at most MaxInputLength characters) and whether
    // "Anfrage senden" can be pressed.
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(int maxInputLength READ maxInputLength CONSTANT)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    Q_PROPERTY(QString friendsHeading READ friendsHeading NOTIFY overviewChanged)
    // What the tab shows first, for the tab row: the add form, then the friends.
    Q_PROPERTY(QString summary READ summary NOTIFY overviewChanged)
    // Rows {displayName, riotId}, friends also {active, activityText}, keyed by id, in the
    // server's order; a reload updates them by id. The buttons name a row by its key.
    Q_PROPERTY(RecordListModel *friends READ friends CONSTANT)
    Q_PROPERTY(RecordListModel *incoming READ incoming CONSTANT)
    Q_PROPERTY(RecordListModel *outgoing READ outgoing CONSTANT)

public:
    static constexpr std::chrono::milliseconds ReloadInterval{60000};
    static constexpr int MaxInputLength = 40;

    explicit FriendsTabModel(QObject *parent = nullptr);

    const QString &input() const { return m_input; }
    // Longer texts are cut to MaxInputLength characters, whoever sets them.
    void setInput(const QString &input);
    static int maxInputLength() { return MaxInputLength; }
    bool canSend() const;
    QString friendsHeading() const;
    QString summary() const;
    RecordListModel *friends() { return &m_friends; }
    RecordListModel *incoming() { return &m_incoming; }
    RecordListModel *outgoing() { return &m_outgoing; }

    // The buttons. send() submits the add form (also on Enter); the others act on the row of
    // `key` in their list. Nothing starts while busy.
    Q_INVOKABLE void send();
    Q_INVOKABLE void accept(const QString &key);
    Q_INVOKABLE void decline(const QString &key);
    Q_INVOKABLE void remove(const QString &key);
    Q_INVOKABLE void withdraw(const QString &key);

    // Fetches the three lists and shows them; on failure the error line says why and the
    // lists stay. The note is left alone. Never throws.
    QCoro::Task<> loadFriends();
    // Busy; the action; on success the note and the reload, on failure the error line and no
    // reload; busy clears last. Does nothing while busy.
    QCoro::Task<> runAction(Action action, QString successText);
    // The add form's submit: the trimmed text as a request; the field empties on success only.
    // Does nothing while busy or while the field is blank.
    QCoro::Task<> sendRequest();

Q_SIGNALS:
    void inputChanged();
    void canSendChanged();
    void overviewChanged();

protected:
    // The first load and the minute's reload.
    void begin() override;

private:
    // The entry behind the row `key` of `model`, whose rows follow `entries` one to one.
    static const FriendEntry *findEntry(const RecordListModel &model,
                                        const QList<FriendEntry> &entries, const QString &key);
    // Removes the entry of `key` from `entries` through the server, with `successText`.
    void removeEntry(const RecordListModel &model, const QList<FriendEntry> &entries,
                     const QString &key, const QString &successText);
    void show(FriendsOverview overview);

    LoadOrder m_loads;
    FriendsOverview m_overview;
    QString m_input;
    RecordListModel m_friends;
    RecordListModel m_incoming;
    RecordListModel m_outgoing;
};
