/*
 * Plays through friendships on the dev server: finding a player, asking, accepting, declining,
 * removing, and the size limit of the list. A test starts its own harness, links one or more
 * players and uses their tokens to say who is calling. What a call changed is read back from
 * /v1/me/friends, whose lists friends, outgoing and incoming show a request from both ends.
 * Built-in players answer or ask once the test moves the time on with advance.
 */
#include "DevServerHarness.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order the server sent. A list that is missing or not an array becomes an empty array,
// so an empty result does not tell a missing key from an empty list.
QStringList namesIn(const QJsonObject &overview, const QString &list)
{
    QStringList names;
    for (const QJsonValue entry : overview.value(list).toArray())
        names.append(entry[u"displayName"_s].toString());
    return names;
}

} // namespace

class TestFriends : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsFindPlayersByRiotIdOrExactDisplayName_data()
    {
        QTest::addColumn<QString>("target");
        // An empty error marks a row that must succeed.
        QTest::addColumn<QString>("error");
        QTest::newRow("Riot ID") << u"Nebelkatze#1337"_s << QString();
        // Riot IDs match without regard to case and to blanks around either half, whereas a
        // display name has to match in case too, as the rows below show.
        QTest::newRow("Riot ID in other case, blanks around #")
            << u" nebelkatze # 1337 "_s << QString();
        QTest::newRow("display name") << u"Oskar der Weise"_s << QString();
        QTest::newRow("display name in other case")
            << u"oskar der weise"_s << u"player_not_found"_s;
        QTest::newRow("nobody") << u"Niemand#EUW"_s << u"player_not_found"_s;
        QTest::newRow("oneself") << u"Lumen#EUW"_s << u"cannot_friend_self"_s;
    }

    void requestsFindPlayersByRiotIdOrExactDisplayName()
    {
        QFETCH(QString, target);
        QFETCH(QString, error);
        // A new server for each row, because two rows ask the same player and a second request to
        // them would be refused as a repeat.
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        const Answer answer = server.post(u"/v1/me/friends"_s, {{u"target"_s, target}}, token);
        // Qt treats a null string and an empty one as equal, so rows expecting success need no
        // branch here.
        QCOMPARE(answer.error(), error);
        if (error.isEmpty()) {
            QCOMPARE(answer.json.value(u"status"_s).toString(), u"requested"_s);
            QCOMPARE(namesIn(server.get(u"/v1/me/friends"_s, token).json, u"outgoing"_s).size(), 1);
        }
    }

    void friendlyPlayersAcceptAfterAWhileShyOnesNever()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Fenn#EUW"_s}}, token);
        server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Nebelkatze#1337"_s}}, token);
        // One second short of the half minute after which Fenn accepts; the next step lands
        // exactly on 30.
        server.advance(29);
        QCOMPARE(namesIn(server.get(u"/v1/me/friends"_s, token).json, u"friends"_s), QStringList());
        server.advance(1);
        const QJsonObject overview = server.get(u"/v1/me/friends"_s, token).json;
        QCOMPARE(namesIn(overview, u"friends"_s), QStringList{u"Fenn"_s});
        QCOMPARE(namesIn(overview, u"outgoing"_s), QStringList{u"Nebelkatze"_s});
        // Fenn is always around: active within the last quarter hour.
        const QDateTime active = QDateTime::fromString(
            overview[u"friends"_s][0][u"lastActiveAt"_s].toString(), Qt::ISODateWithMs);
        // Measured on the harness clock, which the test moves, and not on system time. The bound
        // is 15 * 60 = 900 seconds, exclusive.
        QVERIFY(active.secsTo(server.clock.now()) < qint64(15) * 60);
        QCOMPARE(overview[u"friends"_s][0][u"riotId"_s].toString(), u"Fenn#EUW"_s);

        // 3630 seconds after the request it is still pending: neither accepted nor expired.
        server.advance(3600);
        QCOMPARE(namesIn(server.get(u"/v1/me/friends"_s, token).json, u"outgoing"_s),
                 QStringList{u"Nebelkatze"_s});
    }

    void socialPlayersGreetNewcomersAndAskingBackAccepts()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        server.advance(60);
        const QJsonObject overview = server.get(u"/v1/me/friends"_s, token).json;
        const QStringList incoming = namesIn(overview, u"incoming"_s);
        // Looks for one name instead of comparing the whole list, since other players may have
        // asked within the same minute.
        QVERIFY(incoming.contains(u"Kiran"_s));

        // Asking someone who already asked is saying yes.
        const Answer back = server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Kiran"_s}}, token);
        QCOMPARE(back.json.value(u"status"_s).toString(), u"accepted"_s);
        const QJsonObject after = server.get(u"/v1/me/friends"_s, token).json;
        QVERIFY(namesIn(after, u"friends"_s).contains(u"Kiran"_s));
        // The request has to move from incoming to friends, not show up in both.
        QVERIFY(!namesIn(after, u"incoming"_s).contains(u"Kiran"_s));
    }

    void answeringAndRemoving()
    {
        DevServerHarness server;
        const QString lumen = server.link(u"Lumen"_s);
        const QString mira = server.link(u"Mira"_s);
        // Requests name a player by Riot ID or display name, but accepting and removing take the
        // player id in the path.
        const QString miraId = server.idOf(mira);
        const QString lumenId = server.idOf(lumen);

        // Has to run before Mira asks, while there is nothing to accept.
        QCOMPARE(server.post(u"/v1/me/friends/%1/accept"_s.arg(miraId), lumen).error(),
                 u"request_not_found"_s);
        server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Lumen#EUW"_s}}, mira);
        const Answer twice
            = server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Lumen#EUW"_s}}, mira);
        QCOMPARE(twice.status, 409);
        QCOMPARE(twice.error(), u"already_requested"_s);

        // Declining is removing the incoming request.
        QCOMPARE(server.del(u"/v1/me/friends/%1"_s.arg(miraId), lumen).status, 200);
        // Lumen's refusal must clear Mira's side as well; otherwise her next request would count
        // as a repeat and get 409.
        QVERIFY(server.get(u"/v1/me/friends"_s, mira).json[u"outgoing"_s].toArray().isEmpty());

        server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Lumen#EUW"_s}}, mira);
        QCOMPARE(server.post(u"/v1/me/friends/%1/accept"_s.arg(miraId), lumen).status, 200);
        QCOMPARE(namesIn(server.get(u"/v1/me/friends"_s, mira).json, u"friends"_s),
                 QStringList{u"Lumen"_s});
        QCOMPARE(server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Mira"_s}}, lumen).error(),
                 u"already_friends"_s);

        // Either side can end the friendship, and it ends for both. Repeating the call then finds
        // nothing to remove.
        QCOMPARE(server.del(u"/v1/me/friends/%1"_s.arg(lumenId), mira).status, 200);
        QVERIFY(server.get(u"/v1/me/friends"_s, lumen).json[u"friends"_s].toArray().isEmpty());
        const Answer gone = server.del(u"/v1/me/friends/%1"_s.arg(lumenId), mira);
        QCOMPARE(gone.status, 404);
        QCOMPARE(gone.error(), u"friend_not_found"_s);
    }

    void friendListsHaveALimit()
    {
        DevServerHarness server;
        const QString token = server.link(u"Lumen"_s);
        // Freund0 to Freund49 ask Lumen through the dev endpoint and Lumen asks back, which
        // accepts at once. That gives 50 friendships without moving the clock.
        for (int i = 0; i < 50; ++i) {
            const QString name = u"Freund%1"_s.arg(i);
            server.link(name);
            QCOMPARE(server
                         .post(u"/dev/act"_s,
                               {{u"actor"_s, name + u"#EUW"_s},
                                {u"action"_s, u"friendRequest"_s},
                                {u"target"_s, u"Lumen#EUW"_s}})
                         .status,
                     200);
            server.post(u"/v1/me/friends"_s, {{u"target"_s, name + u"#EUW"_s}}, token);
        }
        QCOMPARE(server.get(u"/v1/me/friends"_s, token).json[u"friends"_s].toArray().size(), 50);
        // The limit already applies to sending a request: with 50 friends, asking a 51st player is
        // refused before that player could answer.
        const Answer full = server.post(u"/v1/me/friends"_s, {{u"target"_s, u"Fenn#EUW"_s}}, token);
        QCOMPARE(full.error(), u"friend_limit_reached"_s);
    }
};

QTEST_GUILESS_MAIN(TestFriends)
#include "tst_devserver_friends.moc"
