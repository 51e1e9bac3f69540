/*
 * Leads the player from a server address to a linked account. checkServer() provides the client
 * and the health record that the account step works with. From there link() either links at once
 * or fetches a challenge for confirmIcon(), while signOn() opens the browser and hands over to
 * poll(). Each way ends by giving the base address and token to the root's onLinked(). The account
 * coroutines note m_generation at their start and compare it after waiting, so an answer for a
 * step the player has left does not alter the screen.
 */
#include "SetupScreenModel.h"

#include "ApiError.h"
#include "BuildSettings.h"
#include "Clock.h"
#include "Detached.h"
#include "ExternalLinks.h"
#include "FailureText.h"
#include "PropertyUpdate.h"
#include "ServerUrl.h"

using namespace Qt::StringLiterals;

namespace {

// An absent number becomes empty text, so that a label does not show a made-up 0.
QString numberOrEmpty(const std::optional<qint64> &number)
{
    return number ? QString::number(*number) : QString();
}

// A link answer without a token (a 200 whose body could not be read) links nothing. Saving
// it would replace a token that may still work by nothing, and the load after it would be
// refused as an expired login; it is the server's fault instead.
void requireToken(const LinkResult &linked)
{
    // The callers run this inside their try blocks, so the failure reaches the message line the
    // same way as a refused request.
    if (linked.token.isEmpty())
        throw ApiError(u"internal_error"_s, 200);
}

// A sign-in that arrived after the player left its step: nobody will hold the session, so it
// is ended on the server rather than left open there.
QCoro::Task<> endUnheldSession(ApiClient client, QString token)
{
    // Client and token are taken by value, so the logout does not depend on the screen, which may
    // already be destroyed.
    try {
        co_await client.withToken(std::move(token)).logout();
    } catch (...) {
        // The server forgets it at its own expiry.
    }
}

} // namespace

SetupScreenModel::SetupScreenModel(QObject *parent)
    : QObject(parent)
    , m_clock(&Clock::system())
    , m_addressText(QString::fromUtf16(BuildSettings::PublicServerUrl))
{
    // Every input of the derived texts is announced through formChanged as well.
    for (auto signal : {&SetupScreenModel::busyChanged, &SetupScreenModel::consentChanged,
                        &SetupScreenModel::addressTextChanged, &SetupScreenModel::healthChanged})
        connect(this, signal, this, &SetupScreenModel::formChanged);
}

SetupScreenModel::~SetupScreenModel()
{
    leaveStep();
}

void SetupScreenModel::setRoot(AppRoot *root)
{
    if (m_root == root)
        return;
    // Otherwise the previous root could still write messages here and clear the busy flag.
    if (m_root)
        disconnect(m_root, nullptr, this, nullptr);
    m_root = root;
    if (root) {
        // A root without an address leaves the built-in default in the field.
        if (!root->serverUrl().isEmpty())
            setAddressText(root->serverUrl());
        // The root may have failed before this screen was connected, so its present error is
        // fetched once by hand.
        setMessage(root->error());
        // The load after a link failed: show why, in whatever step the player is.
        connect(root, &AppRoot::setupMessage, this, [this](const QString &message) {
            setMessage(message);
            setBusy(false);
        });
    }
    Q_EMIT rootChanged();
}

void SetupScreenModel::setAddressText(const QString &text)
{
    updateProperty(this, m_addressText, text, &SetupScreenModel::addressTextChanged);
}

void SetupScreenModel::setConsent(bool consent)
{
    updateProperty(this, m_consent, consent, &SetupScreenModel::consentChanged);
}

void SetupScreenModel::setRiotIdText(const QString &text)
{
    updateProperty(this, m_riotIdText, text, &SetupScreenModel::riotIdTextChanged);
}

void SetupScreenModel::setDisplayNameText(const QString &text)
{
    updateProperty(this, m_displayNameText, text, &SetupScreenModel::displayNameTextChanged);
}

QString SetupScreenModel::linkMode() const
{
    // Until a server has answered, the mode counts as "open".
    return m_health ? m_health->linkMode : u"open"_s;
}

QString SetupScreenModel::pageLink(const QString &page) const
{
    return m_health ? publicPageLink(m_health->publicUrl, page) : QString();
}

QString SetupScreenModel::serverButtonLabel() const
{
    return m_busy ? u"Prüfe …"_s : u"Weiter"_s;
}

QString SetupScreenModel::accountButtonLabel() const
{
    if (m_busy)
        return u"Moment …"_s;
    // In icon mode the button only leads to a further step; in the other modes it completes the
    // link.
    return linkMode() == "icon"_L1 ? u"Weiter"_s : u"Verbinden"_s;
}

QString SetupScreenModel::checkButtonLabel() const
{
    return m_busy ? u"Prüfe …"_s : u"Prüfen"_s;
}

QUrl SetupScreenModel::iconUrl() const
{
    return m_challenge ? QUrl(m_challenge->iconUrl) : QUrl();
}

QString SetupScreenModel::iconAltText() const
{
    return u"Profil-Icon "_s + (m_challenge ? numberOrEmpty(m_challenge->iconId) : QString());
}

QString SetupScreenModel::iconNumberText() const
{
    return u" (Nr. %1, eines der Standard-Icons) und speichere."_s.arg(
        m_challenge ? numberOrEmpty(m_challenge->iconId) : QString());
}

QString SetupScreenModel::validityText() const
{
    return u"Danach kannst du dein Icon sofort zurückstellen. Gültig für %1 Minuten."_s.arg(
        m_challenge ? numberOrEmpty(m_challenge->expiresInMinutes) : QString());
}

std::optional<SetupScreenModel::RiotId> SetupScreenModel::readRiotId(const QString &text)
{
    // "Lumo#EUW" gives "Lumo" and "EUW", and blanks around either part are dropped. "Lumo" alone
    // has no second piece, so value(1) is empty and the result is no id. Pieces after a second #
    // are ignored.
    const QStringList pieces = text.split(u'#');
    const QString gameName = pieces.value(0).trimmed();
    const QString tagLine = pieces.value(1).trimmed();
    if (gameName.isEmpty() || tagLine.isEmpty())
        return std::nullopt;
    return RiotId{gameName, tagLine};
}

void SetupScreenModel::perform(Action action)
{
    // The network actions are detached, so the caller does not wait for them. Each one checks its
    // own preconditions, which lets a press at the wrong moment end without effect.
    switch (action) {
    case Action::CheckServer:
        detach(checkServer());
        break;
    case Action::Link:
        detach(link());
        break;
    case Action::ConfirmIcon:
        detach(confirmIcon());
        break;
    case Action::SignOn:
        detach(signOn());
        break;
    case Action::GoBack:
        goBack();
        break;
    case Action::OpenPrivacy:
        detach(openPage(u"datenschutz.html"_s));
        break;
    case Action::OpenTerms:
        detach(openPage(u"nutzungsbedingungen.html"_s));
        break;
    }
}

QCoro::Task<> SetupScreenModel::checkServer()
{
    if (!canCheckServer())
        co_return;
    QPointer self(this);
    setMessage(QString());
    setBusy(true);
    // No session exists yet, so this client carries an empty token.
    const ApiClient typed(normalizeServerUrl(m_addressText), QString(), m_requestLimit);
    try {
        const ApiClient::CheckedServer checked = co_await typed.checkServer();
        if (!self)
            co_return;
        const HealthInfo &health = checked.health;
        // One of the two is enough. With neither, the screen stays on the server step and the
        // client and health record keep their former values.
        if (!health.lol && !health.tft) {
            setMessage(u"Server erreichbar, aber dort ist kein Riot-Key eingetragen."_s);
        } else {
            // The address that answered: https where the server moved a plain one there.
            m_client = ApiClient(checked.baseUrl, QString(), m_requestLimit);
            m_health = health;
            Q_EMIT healthChanged();
            setAddressText(checked.baseUrl);
            // The step changes last, so the account step finds the client, the health record and
            // the final address in place.
            setStep(Step::Account);
        }
    } catch (...) {
        if (!self)
            co_return;
        setMessage(failureText(std::current_exception()));
    }
    setBusy(false);
}

QCoro::Task<> SetupScreenModel::link()
{
    if (!m_client || !canLink())
        co_return;
    QPointer self(this);
    // Taken before the first wait; a later difference means that the player has left this attempt.
    const int generation = m_generation;
    setMessage(QString());
    // Read before busy is set, so the early return for a malformed id has no flag to clear.
    const std::optional<RiotId> riotId = readRiotId(m_riotIdText);
    if (!riotId) {
        setMessage(u"Riot-ID bitte als Name#Tag eingeben, z. B. Lumo#EUW."_s);
        co_return;
    }
    setBusy(true);
    // A copy for the coroutine, since m_client belongs to the screen and the screen may be gone
    // when the answer arrives.
    const ApiClient client = *m_client;
    const QString displayName = m_displayNameText.trimmed();
    try {
        if (linkMode() == "open"_L1) {
            const LinkResult linked
                = co_await client.link(riotId->gameName, riotId->tagLine, displayName);
            // Checked ahead of the generation, so that endUnheldSession() is not called with an
            // empty token.
            requireToken(linked);
            // The server has already opened a session at this point, so an abandoned link has to
            // be ended there and not merely ignored.
            if (!isCurrent(self, generation)) {
                co_await endUnheldSession(client, linked.token);
                co_return;
            }
            if (m_root)
                co_await m_root->onLinked(client.baseUrl(), linked.token);
        } else {
            LinkChallenge challenge
                = co_await client.linkStart(riotId->gameName, riotId->tagLine, displayName);
            // A challenge that arrives too late is simply dropped: it carries no session that
            // would need ending.
            if (isCurrent(self, generation)) {
                m_challenge = std::move(challenge);
                // The icon address and texts are derived from the challenge, so it is stored and
                // announced before the icon step appears.
                Q_EMIT challengeChanged();
                setStep(Step::Icon);
            }
        }
    } catch (...) {
        if (isCurrent(self, generation))
            setMessage(failureText(std::current_exception()));
    }
    // goBack() has already cleared busy for an abandoned attempt. Clearing it again here could
    // release the flag of a newer action.
    if (isCurrent(self, generation))
        setBusy(false);
}

QCoro::Task<> SetupScreenModel::confirmIcon()
{
    // The challenge id comes from link(), so this step cannot run before it.
    if (!m_client || !m_challenge || m_busy)
        co_return;
    QPointer self(this);
    const int generation = m_generation;
    setMessage(QString());
    setBusy(true);
    const ApiClient client = *m_client;
    try {
        const LinkResult linked = co_await client.linkConfirm(m_challenge->challengeId);
        requireToken(linked);
        if (!isCurrent(self, generation)) {
            co_await endUnheldSession(client, linked.token);
            co_return;
        }
        if (m_root)
            co_await m_root->onLinked(client.baseUrl(), linked.token);
    } catch (const ApiError &failure) {
        // Failures with a server code are handled apart from the rest, because the code decides
        // whether the player stays on the icon step.
        if (isCurrent(self, generation)) {
            setMessage(failure.message());
            // Only an expired challenge needs a new one; otherwise the player may try again.
            if (failure.code() == "challenge_expired"_L1)
                setStep(Step::Account);
        }
    } catch (...) {
        if (isCurrent(self, generation))
            setMessage(failureText(std::current_exception()));
    }
    if (isCurrent(self, generation))
        setBusy(false);
}

QCoro::Task<> SetupScreenModel::signOn()
{
    if (!m_client || !canLink())
        co_return;
    QPointer self(this);
    const int generation = m_generation;
    setMessage(QString());
    setBusy(true);
    const ApiClient client = *m_client;
    // Declared outside the try block because its state value is needed afterwards for polling.
    RsoStartResult started;
    try {
        started = co_await client.rsoStart();
        // A sign-in that the player has already left opens no browser.
        if (!isCurrent(self, generation))
            co_return;
        // A browser that fails to open ends in the catch below, so polling does not begin after
        // such a failure.
        if (m_root)
            co_await openExternal(m_root->host(), started.url);
    } catch (...) {
        if (isCurrent(self, generation)) {
            setMessage(failureText(std::current_exception()));
            setBusy(false);
        }
        co_return;
    }
    // Opening the browser is a wait as well, and the player may have gone back during it.
    if (!isCurrent(self, generation))
        co_return;
    setStep(Step::Rso);
    // The deadline is a fixed point in time, so slow queries use up the limit just as the pauses
    // do. Busy stays set on purpose; poll() or goBack() clears it.
    detach(poll(started.state, m_clock->now() + SignOnLimit, generation));
}

QCoro::Task<> SetupScreenModel::poll(QString state, std::chrono::milliseconds deadline,
                                     int generation)
{
    QPointer self(this);
    // Polling spans many waits, so it works on its own copy of the client.
    const ApiClient client = *m_client;
    Clock &clock = *m_clock;
    // A loop whose generation has passed was stopped: it changes nothing on the screen.
    const auto stopped = [&] { return !isCurrent(self, generation); };
    QString token;
    try {
        while (token.isEmpty()) {
            // The pause comes first, so the first query goes out one interval after the sign-in
            // began.
            co_await clock.sleep(PollInterval, this);
            if (stopped())
                co_return;
            // No query after the deadline, also when the wait itself ran past it.
            if (clock.now() >= deadline)
                throw ApiError(u"rso_expired"_s, 404);
            const RsoPollResult answer = co_await client.rsoPoll(state);
            // The sign-in may have finished on the server while this query was out, so a token
            // that arrives now belongs to a session to be ended.
            if (stopped()) {
                if (answer.status == "done"_L1 && !answer.token.isEmpty())
                    co_await endUnheldSession(client, answer.token);
                co_return;
            }
            // Leaves the loop through the catch below, which shows the reason and returns to the
            // account step. An answer without a reason gets a general code.
            if (answer.status == "failed"_L1)
                throw ApiError(answer.error.isEmpty() ? u"rso_failed"_s : answer.error, 400);
            // "done" without a token counts as still pending.
            if (answer.status == "done"_L1)
                token = answer.token;
            // Checked again after the query, so an expired sign-in is reported without another
            // pause. A token that came with this last answer is still accepted.
            if (token.isEmpty() && clock.now() >= deadline)
                throw ApiError(u"rso_expired"_s, 404);
        }
        // The step is left before the token is saved, which is why the catch below looks at the
        // token and not at the generation alone.
        leaveStep();
        setBusy(false);
        if (m_root)
            co_await m_root->onLinked(client.baseUrl(), token);
    } catch (...) {
        // Once the token has arrived the sign-in is over on purpose, and a failure is the
        // root's save; before that, a stopped loop stays silent.
        if (!self || (token.isEmpty() && m_generation != generation))
            co_return;
        leaveStep();
        setMessage(failureText(std::current_exception()));
        setBusy(false);
        // Polling has ended, so the player returns to where a new attempt can be started. This
        // also applies when saving the token failed.
        setStep(Step::Account);
    }
}

void SetupScreenModel::goBack()
{
    leaveStep();
    // An abandoned coroutine skips its own clearing of the flag, so it has to happen here.
    setBusy(false);
    setMessage(QString());
    // Both ways of proving the account return to the account step. The server step is the first
    // one, so going back there only clears busy and the message.
    switch (m_step) {
    case Step::Account:
        setStep(Step::Server);
        break;
    case Step::Icon:
    case Step::Rso:
        setStep(Step::Account);
        break;
    case Step::Server:
        break;
    }
}

// The page name is taken by value because the coroutine can outlive the temporary that the caller
// passes.
QCoro::Task<> SetupScreenModel::openPage(QString page)
{
    const QString address = pageLink(page);
    // The address is empty until a server has answered, and the host that opens it belongs to the
    // root. Without either, the request ends silently.
    if (address.isEmpty() || !m_root)
        co_return;
    QPointer self(this);
    try {
        co_await openExternal(m_root->host(), address);
    } catch (...) {
        // No generation is compared here: a page belongs to no step, so its failure shows wherever
        // the player is now.
        if (self)
            setMessage(failureText(std::current_exception()));
    }
}

void SetupScreenModel::setStep(Step step)
{
    updateProperty(this, m_step, step, &SetupScreenModel::stepChanged);
}

void SetupScreenModel::setBusy(bool busy)
{
    updateProperty(this, m_busy, busy, &SetupScreenModel::busyChanged);
}

void SetupScreenModel::setMessage(const QString &message)
{
    updateProperty(this, m_message, message, &SetupScreenModel::messageChanged);
}
