/*
 * Plays the HTTP client against a development server to check the ways a player can get a token:
 * linking directly, proving ownership by a profile icon, or signing in on a web page. The
 * configured link mode decides which of these is open, and the tests check that the others are
 * refused. A token is then tried on /v1/me to see which player it belongs to. Each test, and each
 * row of a table, starts its own server, so accounts and clock changes don't carry over. Expiry is
 * tested by moving the server's clock, not by waiting.
 */
#include "DevServerHarness.h"

#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Leaves displayName out of the body when it is null, which is the default. An empty but non-null
// name would still be sent, so a test can tell a missing field from a blank one.
QJsonObject account(const QString &gameName, const QString &tagLine,
                    const QString &displayName = {})
{
    QJsonObject body{{u"gameName"_s, gameName}, {u"tagLine"_s, tagLine}};
    if (!displayName.isNull())
        body.insert(u"displayName"_s, displayName);
    return body;
}

// The state and the page address of a sign-in started on `server`.
std::pair<QString, QString> startSignIn(DevServerHarness &server)
{
    const Answer started = server.post(u"/v1/auth/rso/start"_s);
    // If the start was refused, both strings come back empty and the caller's next check fails.
    // The address is a full one, so callers cut off the base URL before passing it to get().
    return {started.json.value(u"state"_s).toString(), started.json.value(u"url"_s).toString()};
}

// Sends what the browser would send when a button of the sign-in page is pressed. `action` is
// "allow" or "deny", and `state` ties the form to one started sign-in.
Answer pressSignInButton(DevServerHarness &server, const QString &state, const QString &action,
                         const QString &riotId = u"Wanderer#DEV"_s)
{
    QUrlQuery form;
    form.addQueryItem(u"state"_s, state);
    form.addQueryItem(u"riotId"_s, riotId);
    form.addQueryItem(u"displayName"_s, u"Wanderin"_s);
    form.addQueryItem(u"action"_s, action);
    // Full encoding turns characters that don't belong in a form body into percent codes, so "<"
    // travels as %3C. The result is plain ASCII, and toUtf8() changes nothing in it.
    return server.send("POST", u"/rso/signin"_s, form.toString(QUrl::FullyEncoded).toUtf8());
}

} // namespace

class TestLinking : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openModeLinksAtOnceAndKnowsReturningPlayers()
    {
        DevServerHarness server;
        // No display name is sent, so the server has to take the game name for it, as the check on
        // "Lumen" below shows.
        const Answer first = server.post(u"/v1/players/link"_s, account(u"Lumen"_s, u"EUW"_s));
        QCOMPARE(first.status, 200);
        const QString token = first.json.value(u"token"_s).toString();
        QVERIFY(token.size() >= 32);
        const Answer me = server.get(u"/v1/me"_s, token);
        QCOMPARE(me.json.value(u"riotId"_s).toString(), u"Lumen#EUW"_s);
        QCOMPARE(me.json.value(u"displayName"_s).toString(), u"Lumen"_s);
        // isNull() is true for a JSON null but not for a missing key, so the server must send the
        // field even while there is no class. The same goes for lastSyncedAt.
        QVERIFY(me.json.value(u"classId"_s).isNull());
        QVERIFY(me.json.value(u"lastSyncedAt"_s).isNull());

        // The same Riot ID in other case is the same player; a new display name replaces
        // the old one, and both tokens stay valid.
        const Answer again
            = server.post(u"/v1/players/link"_s, account(u"lumen"_s, u"euw"_s, u"Lichtlein"_s));
        const QString second = again.json.value(u"token"_s).toString();
        QVERIFY(second != token);
        // Two different tokens lead to one id. The new display name is then read with the first
        // token, which shows that both see the same record.
        QCOMPARE(server.idOf(second), me.json.value(u"id"_s).toString());
        QCOMPARE(server.get(u"/v1/me"_s, token).json.value(u"displayName"_s).toString(),
                 u"Lichtlein"_s);
    }

    // The rows fall into two groups: an ID that can be read but names no player gives
    // riot_id_not_found, and a field that is blank, of the wrong type or not allowed gives
    // invalid_request.
    void riotIdsAndDisplayNamesAreChecked_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("name says unknown")
            << account(u"Unknown Hero"_s, u"EUW"_s) << u"riot_id_not_found"_s;
        QTest::newRow("German unknown")
            << account(u"unbekannt"_s, u"EUW"_s) << u"riot_id_not_found"_s;
        QTest::newRow("name too short") << account(u"Al"_s, u"EUW"_s) << u"riot_id_not_found"_s;
        QTest::newRow("tag too long") << account(u"Lumen"_s, u"EUWEST"_s) << u"riot_id_not_found"_s;
        QTest::newRow("tag with a sign") << account(u"Lumen"_s, u"E-W"_s) << u"riot_id_not_found"_s;
        // Two blanks count as no tag at all. That is a malformed request, unlike a tag that is
        // merely too long or holds a sign.
        QTest::newRow("empty tag") << account(u"Lumen"_s, u"  "_s) << u"invalid_request"_s;
        QTest::newRow("display name with #")
            << account(u"Lumen"_s, u"EUW"_s, u"Lu#men"_s) << u"invalid_request"_s;
        QTest::newRow("display name of 25")
            << account(u"Lumen"_s, u"EUW"_s, QString(25, u'x')) << u"invalid_request"_s;
        // Built by hand, because account() can only put text into the fields.
        QTest::newRow("tag not text")
            << QJsonObject{{u"gameName"_s, u"Lumen"_s}, {u"tagLine"_s, 5}} << u"invalid_request"_s;
    }

    void riotIdsAndDisplayNamesAreChecked()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        DevServerHarness server;
        const Answer answer = server.post(u"/v1/players/link"_s, body);
        QCOMPARE(answer.error(), error);
        // The status follows from the error code, so the table needs no column for it: 404 for an
        // ID not found, 400 for the rest.
        QCOMPARE(answer.status, error == u"riot_id_not_found"_s ? 404 : 400);
    }

    void withoutRiotKeyNothingLinks()
    {
        ServerConfig config;
        config.lol = false;
        config.tft = false;
        DevServerHarness server(config);
        const Answer health = server.get(u"/health"_s);
        // The default of true makes a missing or non-boolean field fail. The server must say false
        // outright, for both games.
        QCOMPARE(health.json.value(u"lol"_s).toBool(true), false);
        QCOMPARE(health.json.value(u"tft"_s).toBool(true), false);
        const Answer answer = server.post(u"/v1/players/link"_s, account(u"Lumen"_s, u"EUW"_s));
        QCOMPARE(answer.status, 503);
        QCOMPARE(answer.error(), u"no_riot_key_configured"_s);
    }

    // Each row names a mode and a path that belongs to another mode. In icon and rso mode the
    // direct link has to be closed, or it would bypass their proof of ownership.
    void onlyTheConfiguredModeLinks_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("refusedPath");
        QTest::newRow("open refuses icon") << u"open"_s << u"/v1/players/link/start"_s;
        QTest::newRow("icon refuses direct link") << u"icon"_s << u"/v1/players/link"_s;
        QTest::newRow("rso refuses direct link") << u"rso"_s << u"/v1/players/link"_s;
    }

    void onlyTheConfiguredModeLinks()
    {
        QFETCH(QString, mode);
        QFETCH(QString, refusedPath);
        DevServerHarness server(configWith(mode));
        // Checked first, so that the refusal below is known to come from the mode under test.
        // Clients read the mode from here as well.
        QCOMPARE(server.get(u"/health"_s).json.value(u"linkMode"_s).toString(), mode);
        QCOMPARE(server.post(refusedPath, account(u"Lumen"_s, u"EUW"_s)).error(), u"forbidden"_s);
    }

    // Follows one challenge through its whole life: the first confirmation finds the wrong icon,
    // the second succeeds, and a third is refused because the challenge is spent.
    void iconChallengeCountsFromTheSecondCheck()
    {
        DevServerHarness server(configWith(u"icon"_s));
        const Answer challenge
            = server.post(u"/v1/players/link/start"_s, account(u"Lumen"_s, u"EUW"_s));
        QCOMPARE(challenge.status, 200);
        // A missing iconId becomes -1, which the range check then rejects.
        const int iconId = challenge.json.value(u"iconId"_s).toInt(-1);
        QVERIFY(iconId >= 0 && iconId <= 28);
        const QUrl iconUrl(challenge.json.value(u"iconUrl"_s).toString());
        QCOMPARE(iconUrl.host(), u"ddragon.leagueoflegends.com"_s);
        // The slash belongs to the check: for icon 7 the path must end in "/7.png", and "/17.png"
        // would not pass.
        QVERIFY(iconUrl.path().endsWith(u"/%1.png"_s.arg(iconId)));
        QCOMPARE(challenge.json.value(u"expiresInMinutes"_s).toInt(), 10);

        // The id is passed back as the JSON value it came as, so the test doesn't depend on its
        // type.
        const QJsonObject confirm{{u"challengeId"_s, challenge.json.value(u"challengeId"_s)}};
        const Answer first = server.post(u"/v1/players/link/confirm"_s, confirm);
        // A mismatch must not use up the challenge, since the very same body has to succeed next.
        QCOMPARE(first.status, 409);
        QCOMPARE(first.error(), u"icon_mismatch"_s);
        const Answer second = server.post(u"/v1/players/link/confirm"_s, confirm);
        QCOMPARE(second.status, 200);
        QCOMPARE(server.idOf(second.json.value(u"token"_s).toString()).isEmpty(), false);
        QCOMPARE(server.post(u"/v1/players/link/confirm"_s, confirm).error(), u"challenge_used"_s);
    }

    void iconSetThroughDevEndpointCountsAtOnce()
    {
        DevServerHarness server(configWith(u"icon"_s));
        const Answer challenge
            = server.post(u"/v1/players/link/start"_s, account(u"Lumen"_s, u"EUW"_s));
        const QJsonObject confirm{{u"challengeId"_s, challenge.json.value(u"challengeId"_s)}};
        // Takes the same body as the confirmation. After it the first confirmation succeeds, where
        // the test above gets a mismatch.
        QCOMPARE(server.post(u"/dev/link/icon"_s, confirm).status, 200);
        QCOMPARE(server.post(u"/v1/players/link/confirm"_s, confirm).status, 200);
    }

    void iconChallengesExpire()
    {
        DevServerHarness server(configWith(u"icon"_s));
        const Answer challenge
            = server.post(u"/v1/players/link/start"_s, account(u"Lumen"_s, u"EUW"_s));
        const QJsonObject confirm{{u"challengeId"_s, challenge.json.value(u"challengeId"_s)}};
        // Uses up the first check, which fails in any case. The next one would succeed, so the
        // refusal after the clock moves can only come from the time.
        QCOMPARE(server.post(u"/v1/players/link/confirm"_s, confirm).error(), u"icon_mismatch"_s);
        // Ten minutes are 600 seconds, exactly the lifetime announced in expiresInMinutes. A
        // challenge is therefore already expired at the limit, not just after it.
        server.advance(10 * 60);
        const Answer late = server.post(u"/v1/players/link/confirm"_s, confirm);
        QCOMPARE(late.status, 410);
        QCOMPARE(late.error(), u"challenge_expired"_s);
        QCOMPARE(
            server.post(u"/v1/players/link/confirm"_s, {{u"challengeId"_s, u"made-up"_s}}).error(),
            u"challenge_expired"_s);
    }

    void signInPageFinishesTheSignIn()
    {
        DevServerHarness server(configWith(u"rso"_s));
        const auto [state, url] = startSignIn(server);
        QVERIFY(url.startsWith(server.baseUrl + u"/rso/signin?state="_s));
        const QString poll = u"/v1/auth/rso/poll?state="_s + state;
        // Polling a pending sign-in leaves it as it is, so a client may ask again and again until
        // the player has decided.
        QCOMPARE(server.get(poll).json.value(u"status"_s).toString(), u"pending"_s);

        // Cutting off the base URL leaves "/rso/signin?state=...", the path that get() expects.
        const Answer page = server.get(url.mid(server.baseUrl.size()));
        QCOMPARE(page.status, 200);
        QVERIFY(page.raw.contains("Anmelden"));
        // The page has to contain the state, because the form must send it back for the server to
        // know which sign-in is meant.
        QVERIFY(page.raw.contains(state.toUtf8()));

        QCOMPARE(pressSignInButton(server, state, u"allow"_s).status, 200);
        const Answer done = server.get(poll);
        QCOMPARE(done.json.value(u"status"_s).toString(), u"done"_s);
        const QString token = done.json.value(u"token"_s).toString();
        QCOMPARE(server.get(u"/v1/me"_s, token).json.value(u"riotId"_s).toString(),
                 u"Wanderer#DEV"_s);
        // The token is handed out once.
        QCOMPARE(server.get(poll).error(), u"rso_expired"_s);
    }

    // Runs three sign-ins on one server: one denied by the player, one failed through the dev
    // endpoint, and one refused for its Riot ID and then left to expire.
    void signInCanFailOrRunOut()
    {
        DevServerHarness server(configWith(u"rso"_s));
        const auto [denied, deniedUrl] = startSignIn(server);
        // Pressing "deny" is a valid answer and gets 200. The failure shows up in the poll, where
        // the waiting client looks for it.
        QCOMPARE(pressSignInButton(server, denied, u"deny"_s).status, 200);
        const Answer failed = server.get(u"/v1/auth/rso/poll?state="_s + denied);
        QCOMPARE(failed.json.value(u"status"_s).toString(), u"failed"_s);
        QCOMPARE(failed.json.value(u"error"_s).toString(), u"rso_denied"_s);

        const auto [scripted, scriptedUrl] = startSignIn(server);
        QCOMPARE(server.post(u"/dev/rso/fail"_s, {{u"state"_s, scripted}}).status, 200);
        QCOMPARE(
            server.get(u"/v1/auth/rso/poll?state="_s + scripted).json.value(u"error"_s).toString(),
            u"rso_denied"_s);

        const auto [unknown, unknownUrl] = startSignIn(server);
        // An unknown Riot ID gets 400 but leaves the sign-in pending, so the player can correct
        // the ID and try again.
        const Answer refused = pressSignInButton(server, unknown, u"allow"_s, u"Unknown#EUW"_s);
        QCOMPARE(refused.status, 400);
        QCOMPARE(
            server.get(u"/v1/auth/rso/poll?state="_s + unknown).json.value(u"status"_s).toString(),
            u"pending"_s);
        server.advance(10 * 60);
        const Answer late = server.get(u"/v1/auth/rso/poll?state="_s + unknown);
        QCOMPARE(late.status, 404);
        QCOMPARE(late.error(), u"rso_expired"_s);
        // The page goes away together with the poll, so nobody can finish a sign-in that has run
        // out.
        QCOMPARE(server.get(unknownUrl.mid(server.baseUrl.size())).status, 404);
    }

    void signInPageEscapesWhatItShows()
    {
        DevServerHarness server(configWith(u"rso"_s));
        const auto [state, url] = startSignIn(server);
        const Answer refused
            = pressSignInButton(server, state, u"allow"_s, u"<script>x</script>"_s);
        // Two checks are needed. The first alone would pass if the page left the ID out, and the
        // second shows that it is there in escaped form. The page can't use a plain <script> tag
        // of its own without failing the first.
        QVERIFY(!refused.raw.contains("<script>"));
        QVERIFY(refused.raw.contains("&lt;script&gt;"));
    }

    void logoutEndsOnlyThatToken()
    {
        DevServerHarness server;
        // Linking the same name twice gives two tokens for one player, like two devices.
        const QString first = server.link(u"Lumen"_s);
        const QString second = server.link(u"Lumen"_s);
        // The second argument is a token here, not a body: it is both the login used and the one
        // being ended.
        QCOMPARE(server.post(u"/v1/me/logout"_s, first).status, 200);
        QCOMPARE(server.get(u"/v1/me"_s, first).status, 401);
        QCOMPARE(server.get(u"/v1/me"_s, second).status, 200);
    }
};

QTEST_GUILESS_MAIN(TestLinking)
#include "tst_devserver_linking.moc"
