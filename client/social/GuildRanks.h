#pragma once

#include <QString>

// Which member actions the player is offered, from the two ranks alone. The server decides
// whether an action is allowed; these rules only decide which buttons are shown.
namespace GuildRanks {

// Leader or officer: edits the settings, invites and answers join requests.
bool isManager(const QString &rank);
bool isLeader(const QString &rank);

struct MemberActions {
    QString rankAction; // "officer" (button "Zum Offizier"), "member" ("Zum Mitglied"), or empty
    bool makeLeader = false; // "Zum Anführer machen"
    bool kick = false; // "Entfernen"
    friend bool operator==(const MemberActions &, const MemberActions &) = default;
};

// What the player of rank `myRank` is offered on a member row; nothing on themself or the
// leader.
MemberActions memberActions(const QString &myRank, const QString &memberRank, bool isSelf);

} // namespace GuildRanks
