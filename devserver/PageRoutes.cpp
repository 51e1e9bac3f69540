/*
 * Serves the HTML pages a browser opens: the sign-in form, the legal texts and a start page. The
 * sign-in begins with a GET that checks the `state` value and puts it into a hidden field; the
 * POST carries it back, so both requests concern the same pending sign-in in AccountService. The
 * handlers turn an ApiFailure into a readable page themselves. All pages share one HTML frame.
 */
#include "PageRoutes.h"

#include "Accounts.h"
#include "ApiFailure.h"

#include <QRandomGenerator>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

using Method = QHttpServerRequest::Method;
using Call = Router::Call;
using Reply = Router::Reply;

// Title and body go in as they are, so callers escape foreign text beforehand. Passing both to one
// arg() call matters: the places are filled in a single pass, so a "%1" inside the body stays
// text, while chained calls would replace it.
QByteArray page(const QString &title, const QString &body)
{
    const QString html = u"<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\">"
                         "<meta name=\"viewport\" content=\"width=device-width\">"
                         "<title>%1</title><style>"
                         "body{font-family:sans-serif;background:#17141f;color:#ece8f6;"
                         "max-width:32rem;margin:3rem auto;padding:0 1rem}"
                         "input{display:block;width:100%;margin:.3rem 0 1rem;padding:.4rem}"
                         "button{padding:.5rem 1rem;margin-right:.5rem}"
                         ".error{color:#ff7a7a}.muted{color:#8d87a0}"
                         "</style></head><body><h1>%1</h1>%2</body></html>"_s.arg(title, body);
    return html.toUtf8();
}

// Also turns double quotes into entities, which the form needs because it puts these texts inside
// quoted attributes.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A form body: "+" stands for a blank there, a literal "+" arrives as %2B.
QUrlQuery formFields(const QByteArray &body)
{
    // The order counts: "Lee+Sin%2B" first becomes "Lee%20Sin%2B" and is decoded to "Lee Sin+"
    // only when a field is read. Decoding before the replacement would turn the real plus into a
    // blank.
    QByteArray text = body;
    text.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(text));
}

// Used for the first visit and again after a refused entry, then with a message and the values
// typed before. The "Anmelden" button stands first because browsers use the first submit button
// when Enter is pressed in a field.
QString signInForm(const QString &state, const QString &riotId, const QString &displayName,
                   const QString &message)
{
    QString body;
    if (!message.isEmpty())
        body += u"<p class=\"error\">%1</p>"_s.arg(escaped(message));
    body += u"<p>Dies ist die Anmeldeseite des Entwicklungsservers. Sie steht für die "
            "Riot-Anmeldung; ein Passwort gibt es hier nicht.</p>"
            "<form method=\"post\" action=\"/rso/signin\">"
            "<input type=\"hidden\" name=\"state\" value=\"%1\">"
            "<label>Riot-ID<input name=\"riotId\" value=\"%2\" required></label>"
            "<label>Anzeigename (optional)<input name=\"displayName\" value=\"%3\" "
            "maxlength=\"24\"></label>"
            "<button name=\"action\" value=\"allow\">Anmelden</button>"
            "<button name=\"action\" value=\"deny\">Abbrechen</button>"
            "</form>"_s.arg(escaped(state), escaped(riotId), escaped(displayName));
    return body;
}

Reply expired()
{
    return Reply::page(
        page(u"Anmeldung abgelaufen"_s,
             u"<p>Diese Anmeldung gibt es nicht mehr. Starte sie im Spiel neu.</p>"_s),
        404);
}

QString legalText(const QString &title)
{
    return u"<p>%1 des Vantorel-Entwicklungsservers.</p><p class=\"muted\">Dieser Server ist "
           "ein Werkzeug für Entwicklung und Tests. Er speichert nur, was das Spiel braucht: "
           "Riot-ID, Anzeigename, Spielstand, Freunde und Gilden. Ein Konto lässt sich "
           "jederzeit in der App löschen.</p>"_s.arg(title);
}

} // namespace

void addPageRoutes(Router &router, const Services &services)
{
    // The handlers run long after this function has returned. They hold a reference to the account
    // service itself, so it must outlive the router.
    AccountService &accounts = services.accounts;
    const Router::Access open = Router::Access::Public;

    router.add(Method::Get, u"/rso/signin"_s, open, [&accounts](Call &call) -> Reply {
        const QString state = call.request.query().queryItemValue(u"state"_s, QUrl::FullyDecoded);
        try {
            // Checked before the form is shown, so nobody fills in a form for a sign-in that has
            // already ended.
            accounts.checkSignIn(state);
        } catch (const ApiFailure &) {
            return expired();
        }
        // The upper bound is exclusive, so the number has four digits, from 1000 to 9999, as in
        // "Held4821#DEV".
        const QString suggestion
            = u"Held%1#DEV"_s.arg(QRandomGenerator::global()->bounded(1000, 10000));
        return Reply::page(page(u"Mit Riot anmelden"_s, signInForm(state, suggestion, {}, {})));
    });

    router.add(Method::Post, u"/rso/signin"_s, open, [&accounts](Call &call) -> Reply {
        const QUrlQuery form = formFields(call.request.body());
        const QString state = form.queryItemValue(u"state"_s, QUrl::FullyDecoded);
        const QString riotId = form.queryItemValue(u"riotId"_s, QUrl::FullyDecoded);
        const QString displayName = form.queryItemValue(u"displayName"_s, QUrl::FullyDecoded);
        try {
            // Only "deny" cancels; another or a missing action is treated as an attempt to sign
            // in. The call stays inside the try block so that an ApiFailure from it also ends in a
            // page.
            if (form.queryItemValue(u"action"_s) == u"deny"_s) {
                accounts.failSignIn(state, u"rso_denied"_s);
                return Reply::page(page(u"Anmeldung abgebrochen"_s,
                                        u"<p>Du kannst dieses Fenster schließen.</p>"_s));
            }
            accounts.finishSignIn(state, riotId, displayName);
        } catch (const ApiFailure &refusal) {
            // An expired sign-in cannot be repaired by typing again, so it gets the 404 page.
            // Other refusals show the form once more with status 400 and the same `state`, which
            // lets the player correct the entry and send it again.
            if (refusal.code() == u"rso_expired"_s)
                return expired();
            const QString message = refusal.code() == u"riot_id_not_found"_s
                ? u"Diese Riot-ID gibt es nicht. Name und Tag prüfen."_s
                : u"Bitte eine Riot-ID als Name#Tag eingeben; der Anzeigename hat höchstens "
                  "24 Zeichen und kein #."_s;
            return Reply::page(
                page(u"Mit Riot anmelden"_s, signInForm(state, riotId, displayName, message)), 400);
        }
        return Reply::page(page(u"Angemeldet"_s,
                                u"<p>Die Anmeldung hat geklappt. Du kannst dieses Fenster "
                                "schließen; das Spiel macht von selbst weiter.</p>"_s));
    });

    const QList<std::pair<QString, QString>> legalPages{
        {u"/datenschutz.html"_s, u"Datenschutz"_s},
        {u"/nutzungsbedingungen.html"_s, u"Nutzungsbedingungen"_s},
        {u"/impressum.html"_s, u"Impressum"_s},
    };
    for (const auto &[path, title] : legalPages) {
        // The title is copied into the handler because legalPages is gone once this function
        // returns.
        router.add(Method::Get, path, open, [title = title](Call &) -> Reply {
            return Reply::page(page(title, legalText(title)));
        });
    }

    router.add(Method::Get, u"/"_s, open, [](Call &) -> Reply {
        return Reply::page(page(u"Vantorel-Entwicklungsserver"_s,
                                u"<p>Der Server läuft. Trage diese Adresse im Spiel als "
                                "Server-Adresse ein.</p>"_s));
    });
}
