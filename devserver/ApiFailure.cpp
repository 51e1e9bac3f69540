/*
 * Turns a refusal code into an exception that carries its HTTP status. The constructor looks the
 * status up once, so code() and status() agree for the life of the object.
 */
#include "ApiFailure.h"

#include <QHash>

using namespace Qt::StringLiterals;

// The status is looked up from m_code because the parameter has already been moved from by then;
// this relies on m_code being declared before m_status in the class.
ApiFailure::ApiFailure(QString code)
    : m_code(std::move(code))
    , m_status(statusFor(m_code))
{
}

int ApiFailure::statusFor(const QString &code)
{
    // Anything not listed is a plain bad request.
    static const QHash<QString, int> statuses{
        {u"unauthorized"_s, 401},
        {u"forbidden"_s, 403},
        {u"rank_too_low"_s, 403},
        {u"wrong_class"_s, 403},
        {u"invite_only"_s, 403},
        {u"not_found"_s, 404},
        {u"riot_id_not_found"_s, 404},
        {u"player_not_found"_s, 404},
        {u"request_not_found"_s, 404},
        {u"friend_not_found"_s, 404},
        {u"guild_not_found"_s, 404},
        {u"member_not_found"_s, 404},
        {u"item_not_found"_s, 404},
        {u"unknown_item_base"_s, 404},
        {u"rso_expired"_s, 404},
        {u"already_friends"_s, 409},
        {u"already_requested"_s, 409},
        {u"friend_limit_reached"_s, 409},
        {u"guild_name_taken"_s, 409},
        {u"already_in_guild"_s, 409},
        {u"target_in_guild"_s, 409},
        {u"guild_full"_s, 409},
        {u"not_in_guild"_s, 409},
        {u"use_transfer_leadership"_s, 409},
        {u"icon_mismatch"_s, 409},
        {u"challenge_used"_s, 409},
        {u"inventory_full"_s, 409},
        {u"max_upgrade"_s, 409},
        {u"item_equipped"_s, 409},
        {u"challenge_expired"_s, 410},
        {u"Too Many Requests"_s, 429},
        {u"internal_error"_s, 500},
        {u"no_riot_key_configured"_s, 503},
        {u"riot_unavailable"_s, 503},
    };
    // The match is exact, case included; invalid_request, for one, has no entry and so answers
    // 400.
    return statuses.value(code, 400);
}
