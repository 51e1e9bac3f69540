#include "Overview.h"

#include "DisplayVocabulary.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace Overview {

namespace {

// The whole card as one sentence for assistive technology, which reads the card as one entry:
// the reward first, then the match, its facts and its bonuses.
QString cardSummary(const QVariantMap &card)
{
    const auto text
        = [&](const char *key) { return card.value(QString::fromLatin1(key)).toString(); };
    QStringList facts{text("minutesText")};
    for (const char *key : {"championText", "formText"}) {
        if (!text(key).isEmpty())
            facts.append(text(key));
    }
    if (card.value(u"rested"_s).toBool())
        facts.append(u"Pausen-Bonus"_s);
    if (card.value(u"softCap"_s).toBool())
        facts.append(u"über Tagesdeckel"_s);
    QStringList parts{text("amountText") + u' ' + text("essenceName")};
    if (!text("modeText").isEmpty())
        parts.append(text("modeText"));
    parts.append(text("outcomeText"));
    return parts.join(u", "_s) + u". "_s + text("flavour") + u' ' + facts.join(u", "_s);
}

} // namespace

QList<QByteArray> grantRoles()
{
    return {"modeText",     "outcomeText", "good",   "flavour", "minutesText",
            "championText", "formText",    "rested", "softCap", "amountText",
            "essence",      "essenceName", "summary"};
}

QList<QByteArray> essenceRoles()
{
    return {"essence", "name", "source", "balanceText"};
}

RecordListModel::Row essenceCard(const EssenceKind &kind, const EssenceAmounts &balances)
{
    return {
        RecordListModel::keyOf(kind.id),
        {
            {u"essence"_s, kind.id},
            {u"name"_s, kind.name},
            {u"source"_s, kind.source},
            {u"balanceText"_s, QString::number(balances.value(kind.id))},
        },
    };
}

// Beyond what a whole count holds (only a broken server sends such a number) it gives 0.
qint64 roundHalfUp(double value)
{
    const double rounded = std::floor(value + 0.5);
    constexpr auto limit = static_cast<double>(std::numeric_limits<qint64>::max());
    return std::isfinite(rounded) && std::abs(rounded) < limit ? qint64(rounded) : 0;
}

qint64 percentHalfUp(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    // The shortest decimal that reads back as this number is what the server wrote ("0.145").
    // Moving its exponent by two multiplies that decimal by 100 exactly, and a half (14.5)
    // reads back exactly; a binary product would give 14.499999999999998.
    const QString written = QString::number(fraction, 'e', QLocale::FloatingPointShortest);
    const qsizetype exponentAt = written.indexOf(u'e');
    const QString scaled = written.left(exponentAt) + u'e'
        + QString::number(QStringView(written).mid(exponentAt + 1).toInt() + 2);
    return roundHalfUp(scaled.toDouble());
}

RecordListModel::Row grantCard(const Grant &grant, const QList<EssenceKind> &essences)
{
    const GrantBreakdown &match = grant.breakdown;
    const qint64 formPercent = percentHalfUp(match.formBonus);
    QVariantMap values{
        {u"modeText"_s, rewardHeader(match)},
        {u"outcomeText"_s, outcomeText(match.outcome)},
        {u"good"_s, isGoodOutcome(match.outcome)},
        {u"flavour"_s, flavourLine(match)},
        {u"minutesText"_s, u"%1 Min."_s.arg(roundHalfUp(match.minutes))},
        {u"championText"_s,
         match.championName.isEmpty() ? QString() : u"gespielt: "_s + match.championName},
        // Only a bonus above 0 shows; the chip reads the rounded share.
        {u"formText"_s, match.formBonus > 0 ? u"Form +%1 %"_s.arg(formPercent) : QString()},
        {u"rested"_s, match.restedApplied},
        {u"softCap"_s, match.softCapApplied},
        {u"amountText"_s, u"+%1"_s.arg(grant.amount)},
        {u"essence"_s, grant.essence},
        {u"essenceName"_s, essenceName(grant.essence, essences)},
    };
    values.insert(u"summary"_s, cardSummary(values));
    return {RecordListModel::keyOf(grant.id), values};
}

QVariantMap tallestCard(const QList<RecordListModel::Row> &cards)
{
    // Text that wraps makes a card tall: the top row, the flavour line and the meta row with
    // its chips. A chip counts as some text of its own.
    const auto weight = [](const QVariantMap &card) {
        const auto length = [&](const char *key) {
            return card.value(QString::fromLatin1(key)).toString().size();
        };
        const auto chip = [&](const char *key) {
            return card.value(QString::fromLatin1(key)).toBool() ? 14 : 0;
        };
        return 2 * (length("modeText") + length("outcomeText")) + length("flavour")
            + length("minutesText") + length("championText") + length("formText") + 4
            + chip("rested") + chip("softCap");
    };
    // A card with every text empty when there are none, so the view always finds each value.
    QVariantMap tallest = grantCard(Grant(), {}).values;
    qsizetype most = -1;
    for (const RecordListModel::Row &card : cards) {
        if (const qsizetype w = weight(card.values); w > most) {
            most = w;
            tallest = card.values;
        }
    }
    return tallest;
}

QString totalsText(const QList<Grant> &grants, const QList<EssenceKind> &essences)
{
    QList<std::pair<QString, qint64>> totals;
    for (const Grant &grant : grants) {
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const auto &total) { return total.first == grant.essence; });
        if (it == totals.end())
            totals.append({grant.essence, grant.amount});
        else
            it->second += grant.amount;
    }
    QStringList items;
    for (const auto &[essence, total] : std::as_const(totals))
        items.append(u"%1 %2"_s.arg(QString::number(total), essenceName(essence, essences)));
    return u"Bereit zum Abholen: "_s + items.join(u" · "_s);
}

QString claimNote(const ClaimResult &result)
{
    QString note = result.claimed == 1 ? u"1 Belohnung abgeholt."_s
                                       : u"%1 Belohnungen abgeholt."_s.arg(result.claimed);
    if (result.xpGained != 0)
        note += u" +%1 EP für deinen Helden."_s.arg(result.xpGained);
    return note;
}

} // namespace Overview
