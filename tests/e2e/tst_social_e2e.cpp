// A linked player in the tabs "Freunde" and "Gilde", against a running development game
// server: befriend a seeded player, then found and run a guild until the player leaves it.
#include "AppRoot.h"
#include "DevServerProcess.h"
#include "FakeHostBridge.h"
#include "FriendsTabModel.h"
#include "GuildTabModel.h"
#include "LinkedPlayer.h"
#include "MainScreenModel.h"
#include "ManualClock.h"
#include "TaskWaiter.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The key of the row whose `role` reads `text`, or an empty text.
QString keyWhere(const RecordListModel &list, const QString &role, const QString &text)
{
    for (const RecordListModel::Row &row : list.rows()) {
        if (row.values.value(role).toString() == text)
            return row.key;
    }
    return {};
}

QVariantMap rowOf(const RecordListModel &list, const QString &key)
{
    for (const RecordListModel::Row &row : list.rows()) {
        if (row.key == key)
            return row.values;
    }
    return {};
}

} // namespace

class TestSocialEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void befriendFoundInvitePromoteDonateLeave()
    {
        DevServerProcess server(u"open"_s);
        QVERIFY(!server.address().isEmpty());
        FakeHostBridge host;
        AppRoot root(host);
        TaskWaiter::wait(root.start());
        QVERIFY(linkWithFirstClass(root, server.address(), u"Gesellig#NEU"_s));
        ManualClock clock;
        MainScreenModel main;
        main.setClock(clock);
        main.setRoot(&root);
        TaskWaiter::wait(main.refresh());

        // A friend request to a friendly seeded player, who accepts half a minute later.
        FriendsTabModel friends;
        friends.setScreen(&main);
        TaskWaiter::wait(friends.loadFriends());
        friends.setInput(u" Lumo#EUW "_s);
        TaskWaiter::wait(friends.sendRequest());
        QVERIFY2(friends.error().isEmpty(), qPrintable(friends.error()));
        QCOMPARE(friends.note(), u"Anfrage gesendet."_s);
        QCOMPARE(friends.outgoing()->count(), 1);
        QCOMPARE(server.dev(u"/dev/time"_s, {{u"seconds"_s, 31}}), 200);
        TaskWaiter::wait(friends.loadFriends());
        QCOMPARE(friends.friendsHeading(), u"Freunde (1)"_s);
        QCOMPARE(friends.friends()->rows().first().values.value(u"displayName"_s).toString(),
                 u"Lumo"_s);
        QCOMPARE(friends.outgoing()->count(), 0);

        GuildTabModel guild;
        guild.setScreen(&main);
        TaskWaiter::wait(guild.loadGuild());
        QVERIFY(guild.loaded());
        QVERIFY(!guild.hasGuild());
        QVERIFY(guild.results()->count() > 0);

        // Found a guild that takes players on request.
        guild.setFoundName(u"  Nachtwache "_s);
        guild.setFoundDescription(u"Spät, aber gründlich."_s);
        QVERIFY(guild.canFound());
        guild.found();
        QTRY_VERIFY(!guild.busy());
        QVERIFY2(guild.error().isEmpty(), qPrintable(guild.error()));
        QCOMPARE(guild.note(), u"Gilde „Nachtwache“ gegründet."_s);
        QVERIFY(guild.hasGuild());
        QVERIFY(guild.leader());
        QCOMPARE(guild.standingText(), u"1/20 Mitglieder · Auf Anfrage · Dein Rang: Anführer"_s);

        // Invite a player: the invitation is listed as open.
        guild.setInviteText(u"Fenn#EUW"_s);
        guild.sendInvite();
        QTRY_VERIFY(!guild.busy());
        QCOMPARE(guild.note(), u"Einladung an Fenn#EUW gesendet."_s);
        QCOMPARE(guild.openInvitesText(), u"Offene Einladungen: Fenn"_s);
        QCOMPARE(guild.inviteText(), QString());

        // Another player asks to join; the leader takes her in.
        QCOMPARE(server.dev(u"/dev/act"_s,
                            {{u"actor"_s, u"Runa"_s},
                             {u"action"_s, u"joinGuild"_s},
                             {u"target"_s, u"Nachtwache"_s}}),
                 200);
        TaskWaiter::wait(guild.loadGuild());
        const QString request = keyWhere(*guild.joinRequests(), u"displayName"_s, u"Runa"_s);
        QVERIFY(!request.isEmpty());
        guild.acceptRequest(request);
        QTRY_VERIFY(!guild.busy());
        QCOMPARE(guild.note(), u"Runa ist jetzt Mitglied."_s);
        QCOMPARE(guild.joinRequests()->count(), 0);
        const QString runa = keyWhere(*guild.members(), u"displayName"_s, u"Runa"_s);
        QVERIFY(!runa.isEmpty());
        QCOMPARE(guild.leaveLabel(), u"Gilde verlassen"_s);

        // Promote her to officer.
        QCOMPARE(rowOf(*guild.members(), runa).value(u"rankActionLabel"_s).toString(),
                 u"Zum Offizier"_s);
        guild.changeRank(runa);
        QTRY_VERIFY(!guild.busy());
        QCOMPARE(guild.note(), u"Runa ist jetzt Offizier."_s);
        QCOMPARE(rowOf(*guild.members(), runa).value(u"rankLabel"_s).toString(), u"Offizier"_s);

        // Donate 10 of the first essence: the treasury holds them, the balance lost them.
        const EssenceKind kind = root.essences().first();
        QJsonObject balances{{kind.id, 25}};
        QCOMPARE(server.dev(u"/dev/balances"_s,
                            {{u"player"_s, u"Gesellig#NEU"_s}, {u"essences"_s, balances}}, "PUT"),
                 200);
        TaskWaiter::wait(main.refresh());
        guild.chooseDonation(0);
        guild.setDonationAmount(10);
        QVERIFY(guild.canDonate());
        guild.donate();
        QTRY_VERIFY(!guild.busy());
        QCOMPARE(guild.note(), u"10 %1 gespendet."_s.arg(kind.name));
        QCOMPARE(rowOf(*guild.treasury(), kind.id).value(u"amountText"_s).toString(), u"10"_s);
        QCOMPARE(root.me()->essences.value(kind.id), 15);
        QCOMPARE(guild.donationMaximum(), 15);

        // The leader cannot just leave: hand the guild over, then leave it.
        guild.makeLeader(runa);
        QTRY_VERIFY(!guild.busy());
        QCOMPARE(guild.note(), u"Runa führt jetzt die Gilde."_s);
        QVERIFY(!guild.leader());
        QVERIFY(guild.manager());
        guild.leave();
        QTRY_VERIFY(!guild.busy());
        QVERIFY2(guild.error().isEmpty(), qPrintable(guild.error()));
        QCOMPARE(guild.note(), u"Du hast die Gilde verlassen."_s);
        QVERIFY(!guild.hasGuild());
    }
};

QTEST_MAIN(TestSocialEndToEnd)
#include "tst_social_e2e.moc"
