#include "GuildRanks.h"

#include <QStringView>

namespace GuildRanks {

namespace {

struct Rule {
    QStringView myRank;
    QStringView memberRank; // empty: any rank not listed before for the same player rank
    QStringView rankAction;
    bool makeLeader;
    bool kick;
};

// Every offer there is; a pair of ranks that is not listed is offered nothing. Nobody is
// offered anything on themself or on the leader (checked before the table).
// clang-format off
constexpr Rule rules[] = {
    {u"leader",  u"member", u"officer", true,  true},
    {u"leader",  u"",       u"member",  true,  true},
    {u"officer", u"member", u"",        false, true},
};
// clang-format on

} // namespace

bool isManager(const QString &rank)
{
    return rank == u"leader" || rank == u"officer";
}

bool isLeader(const QString &rank)
{
    return rank == u"leader";
}

MemberActions memberActions(const QString &myRank, const QString &memberRank, bool isSelf)
{
    if (isSelf || isLeader(memberRank))
        return {};
    for (const Rule &rule : rules) {
        if (rule.myRank == myRank && (rule.memberRank.isEmpty() || rule.memberRank == memberRank))
            return {rule.rankAction.toString(), rule.makeLeader, rule.kick};
    }
    return {};
}

} // namespace GuildRanks
