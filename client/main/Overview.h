#pragma once

#include "RecordListModel.h"
#include "Records.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// What the overview shows: the essence cards, one card per pending reward, the totals ready
// to be claimed and the note after claiming. Plain functions of their input.
namespace Overview {

// The value names of an essence card: "essence", "name", "source", "balanceText".
QList<QByteArray> essenceRoles();

// The card of one essence kind with the player's balance of it (0 when missing).
RecordListModel::Row essenceCard(const EssenceKind &kind, const EssenceAmounts &balances);

// The value names of a grant card, as its delegate reads them.
QList<QByteArray> grantRoles();

// The card of one grant: "modeText", "outcomeText", "good", "flavour", "minutesText",
// "championText" (empty: no line), "formText" (empty: no chip), "rested", "softCap",
// "amountText", "essence", "essenceName", and "summary", all of it as one sentence for
// assistive technology.
RecordListModel::Row grantCard(const Grant &grant, const QList<EssenceKind> &essences);

// The card of `cards` that is likely the tallest, by the amount of text in the parts that
// wrap; a card of empty texts when there are none. The view sizes the chronicle's cells by it.
QVariantMap tallestCard(const QList<RecordListModel::Row> &cards);

// "{total} {essence name}" per essence, in the order of first occurrence, joined by " · ".
QString totalsText(const QList<Grant> &grants, const QList<EssenceKind> &essences);

// "1 Belohnung abgeholt." / "{n} Belohnungen abgeholt.", plus the experience when some came.
QString claimNote(const ClaimResult &result);

// Rounds to the nearest whole number, halves upward (23.5 → 24, -0.5 → 0).
qint64 roundHalfUp(double value);

// The fraction as a whole percentage, rounded on its decimal value, halves upward
// (0.145 → 15, 0.125 → 13).
qint64 percentHalfUp(double fraction);

} // namespace Overview
