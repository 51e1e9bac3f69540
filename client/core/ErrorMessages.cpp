/*
 * Maps error codes to the German messages shown to the player. Lookups go through find(), which
 * reports an unlisted code as no result; message() builds on it and always returns a text, falling
 * back to a general sentence with the code and status. The table is the single place where a code
 * gets its wording, so supporting another code means adding one entry.
 */
#include "ErrorMessages.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const QList<ErrorMessages::Entry> &ErrorMessages::entries()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it. C++ guarantees that this initialisation runs once,
    // even when several threads arrive together.
    static const QList<Entry> table{
        {u"network"_s,
         u"Server nicht erreichbar. Läuft er, und ist API_BIND in der .env gesetzt?"_s},
        {u"unauthorized"_s, u"Anmeldung abgelaufen. Bitte neu verbinden."_s},
        {u"riot_id_not_found"_s, u"Diese Riot-ID gibt es nicht. Name und Tag prüfen."_s},
        {u"riot_unavailable"_s,
         u"Riot antwortet gerade nicht. Ist der Riot-Key auf dem Server noch gültig?"_s},
        {u"no_riot_key_configured"_s, u"Auf dem Server ist kein Riot-Key eingetragen."_s},
        {u"invalid_request"_s, u"Eingabe ungültig."_s},
        {u"invalid_trade"_s,
         u"Tausch nicht möglich: Menge muss durch 2 teilbar sein und die Sorten müssen verschieden sein."_s},
        {u"insufficient_essence"_s, u"Nicht genug Essenz für diesen Tausch."_s},
        {u"unknown class"_s, u"Diese Klasse gibt es nicht."_s},
        {u"internal_error"_s, u"Fehler auf dem Server. Logs prüfen: docker compose logs api"_s},
        {u"player_not_found"_s,
         u"Spieler nicht gefunden. Riot-ID (Name#Tag) oder genauen Anzeigenamen eingeben – der Spieler muss die App schon benutzt haben."_s},
        {u"cannot_friend_self"_s, u"Du kannst dich nicht selbst als Freund hinzufügen."_s},
        {u"already_friends"_s, u"Ihr seid schon befreundet."_s},
        {u"already_requested"_s, u"Anfrage wurde schon gesendet."_s},
        {u"friend_limit_reached"_s, u"Deine Freundesliste ist voll."_s},
        {u"request_not_found"_s, u"Diese Anfrage gibt es nicht mehr."_s},
        {u"friend_not_found"_s, u"Dieser Freund ist nicht (mehr) in deiner Liste."_s},
        {u"invalid_guild_name"_s, u"Gildenname muss 3 bis 24 Zeichen lang sein."_s},
        {u"guild_name_taken"_s, u"Diesen Gildennamen gibt es schon."_s},
        {u"already_in_guild"_s, u"Du bist schon in einer Gilde."_s},
        {u"target_in_guild"_s, u"Dieser Spieler ist schon in einer Gilde."_s},
        {u"guild_full"_s, u"Die Gilde ist voll."_s},
        {u"guild_not_found"_s, u"Diese Gilde gibt es nicht mehr."_s},
        {u"invite_only"_s, u"Diese Gilde nimmt nur per Einladung auf."_s},
        {u"not_in_guild"_s, u"Du bist in keiner Gilde."_s},
        {u"rank_too_low"_s, u"Dafür reicht dein Rang nicht."_s},
        {u"member_not_found"_s, u"Mitglied nicht gefunden."_s},
        {u"use_transfer_leadership"_s, u"Die Führung wird über „Zum Anführer machen“ übergeben."_s},
        {u"invalid_amount"_s, u"Ungültige Menge."_s},
        {u"unknown_essence"_s, u"Unbekannte Essenz-Sorte."_s},
        {u"forbidden"_s, u"Dafür fehlt dir die Berechtigung."_s},
        {u"icon_mismatch"_s,
         u"Das Profil-Icon stimmt noch nicht. Im League-Client unter Profil das gezeigte Icon auswählen, kurz warten und erneut prüfen."_s},
        {u"challenge_expired"_s, u"Die Prüfung ist abgelaufen. Bitte neu starten."_s},
        {u"challenge_used"_s, u"Diese Prüfung wurde schon verwendet. Bitte neu starten."_s},
        {u"rso_expired"_s, u"Die Riot-Anmeldung ist abgelaufen. Bitte erneut starten."_s},
        {u"rso_failed"_s, u"Die Riot-Anmeldung hat nicht geklappt. Bitte erneut versuchen."_s},
        {u"rso_denied"_s, u"Die Riot-Anmeldung wurde abgebrochen."_s},
        {u"Too Many Requests"_s, u"Zu viele Anfragen. Bitte eine Minute warten."_s},
        {u"wrong_class"_s, u"Deine Klasse kann diesen Gegenstand nicht tragen."_s},
        {u"inventory_full"_s, u"Dein Inventar ist voll. Zerlege zuerst etwas."_s},
        {u"max_upgrade"_s, u"Dieser Gegenstand ist schon voll aufgewertet."_s},
        {u"item_equipped"_s, u"Angelegte Gegenstände zuerst ablegen."_s},
        {u"item_not_found"_s, u"Diesen Gegenstand gibt es nicht mehr."_s},
        {u"unknown_item_base"_s, u"Unbekannter Bauplan."_s},
        {u"unknown_rarity"_s, u"Unbekannte Seltenheit."_s},
    };
    return table;
}

std::optional<QString> ErrorMessages::find(const QString &code)
{
    const auto &table = entries();
    // The comparison is exact, including capitals and spaces: "Too Many Requests" and "unknown
    // class" match only in that spelling. The search stops at the first hit, so a second entry
    // with the same code would never be shown.
    const auto it = std::find_if(table.cbegin(), table.cend(),
                                 [&code](const Entry &entry) { return entry.code == code; });
    if (it == table.cend())
        return std::nullopt;
    return it->message;
}

QString ErrorMessages::message(const QString &code, int status)
{
    // The status has no influence on a known code: the "invalid_request" that pathWithId() throws
    // with status 0 reads "Eingabe ungültig." just as it would with any other status.
    if (auto known = find(code))
        return *known;
    // Code and number are filled in by one arg() call, so a code that itself contains "%2" is not
    // altered by the second value. That form takes only strings, hence QString::number(). An
    // unlisted code "teapot" with status 418 gives "Unerwarteter Fehler (teapot, Status 418)".
    return u"Unerwarteter Fehler (%1, Status %2)"_s.arg(code, QString::number(status));
}
