/*
 * Turns two chosen essences and a typed amount into a checked 2:1 exchange. Lists, indexes,
 * balance, validity and preview are not stored but worked out on each read, from the inputs and
 * the main screen's player record. optionsChanged leads on to formChanged, so a new player record
 * makes the view read both groups again. submit() starts trade(), which fixes its inputs, sends
 * them and then has the main screen refresh.
 */
#include "TradeFormModel.h"

#include "Detached.h"
#include "FailureText.h"
#include "PropertyUpdate.h"

#include <QVariantMap>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The smallest amount that yields anything at 2:1.
constexpr qint64 MinimumSource = 2;

} // namespace

TradeFormModel::TradeFormModel(QObject *parent)
    : QObject(parent)
{
    // canSubmit depends on the busy flag but is announced through formChanged.
    connect(this, &TradeFormModel::busyChanged, this, &TradeFormModel::formChanged);
    // setSource() and a new player record emit only optionsChanged; this link brings the index,
    // balance and validity properties up to date as well.
    connect(this, &TradeFormModel::optionsChanged, this, &TradeFormModel::formChanged);
}

void TradeFormModel::setScreen(MainScreenModel *screen)
{
    if (m_screen == screen)
        return;
    // Without this the previous screen would go on triggering updates of this form.
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    // New balances come with every new player record.
    if (m_screen)
        connect(m_screen, &MainScreenModel::meChanged, this, &TradeFormModel::optionsChanged);
    Q_EMIT screenChanged();
    Q_EMIT optionsChanged();
}

void TradeFormModel::setSource(const QString &source)
{
    // The chosen source is left out of the target list, so a new source changes list entries and
    // not just the form's state.
    updateProperty(this, m_source, source, &TradeFormModel::optionsChanged);
}

void TradeFormModel::setTarget(const QString &target)
{
    updateProperty(this, m_target, target, &TradeFormModel::formChanged);
}

void TradeFormModel::setAmountText(const QString &text)
{
    updateProperty(this, m_amountText, text, &TradeFormModel::formChanged);
}

const QList<EssenceKind> &TradeFormModel::essences() const
{
    // The function returns a reference, so the empty fallback has to outlive the call.
    static const QList<EssenceKind> none;
    return m_screen && m_screen->root() ? m_screen->root()->essences() : none;
}

qint64 TradeFormModel::balance(const QString &essence) const
{
    if (!m_screen || !m_screen->root() || !m_screen->root()->me())
        return 0;
    return m_screen->root()->me()->essences.value(essence);
}

QVariantList TradeFormModel::sourceOptions() const
{
    QVariantList options;
    for (const EssenceKind &kind : essences()) {
        const qint64 held = balance(kind.id);
        options.append(QVariantMap{{u"value"_s, kind.id},
                                   {u"text"_s, u"%1 (%2)"_s.arg(kind.name, QString::number(held))},
                                   {u"enabled"_s, held >= MinimumSource}});
    }
    return options;
}

int TradeFormModel::sourceIndex() const
{
    const QList<EssenceKind> &kinds = essences();
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        if (!m_source.isEmpty() && kinds.at(i).id == m_source)
            return int(i);
    }
    return -1;
}

QVariantList TradeFormModel::targetOptions() const
{
    QVariantList options;
    for (const EssenceKind &kind : essences()) {
        if (!m_source.isEmpty() && kind.id == m_source)
            continue;
        options.append(
            QVariantMap{{u"value"_s, kind.id}, {u"text"_s, kind.name}, {u"enabled"_s, true}});
    }
    return options;
}

int TradeFormModel::targetIndex() const
{
    if (m_target.isEmpty())
        return -1;
    // Counts offered entries only, to match targetOptions(). With kinds A, B, C and source A,
    // target C has index 1, not 2.
    int index = 0;
    for (const EssenceKind &kind : essences()) {
        if (!m_source.isEmpty() && kind.id == m_source)
            continue;
        if (kind.id == m_target)
            return index;
        ++index;
    }
    return -1;
}

qint64 TradeFormModel::sourceBalance() const
{
    return m_source.isEmpty() ? 0 : balance(m_source);
}

std::optional<double> TradeFormModel::amount() const
{
    // As a number field reads it: a comma counts as the decimal point.
    const QString typed = m_amountText.trimmed().replace(u',', u'.');
    bool ok = false;
    const double value = typed.toDouble(&ok);
    if (typed.isEmpty() || !ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool TradeFormModel::valid() const
{
    const std::optional<double> value = amount();
    // The remainder by 2 refuses odd and broken amounts alike: 3 leaves 1 and 2.5 leaves 0.5. Zero
    // would leave nothing, hence the separate test above 0. An amount equal to the whole balance
    // is allowed.
    return !m_source.isEmpty() && !m_target.isEmpty() && m_source != m_target && value && *value > 0
        && std::fmod(*value, 2.0) == 0 && *value <= double(sourceBalance());
}

QString TradeFormModel::previewText() const
{
    if (!valid())
        return u"Kurs 2:1, Menge muss gerade sein"_s;
    // valid() has passed, so amount() holds an even whole number and neither the cast nor the
    // halving loses anything: 10 shows as 10 → 5.
    const auto given = qint64(*amount());
    return u"%1 → %2 (Kurs 2:1)"_s.arg(QString::number(given), QString::number(given / 2));
}

QString TradeFormModel::submitLabel() const
{
    return m_busy ? u"Tausche …"_s : u"Tauschen"_s;
}

void TradeFormModel::submit()
{
    detach(trade());
}

QCoro::Task<> TradeFormModel::trade()
{
    // canSubmit() is false while busy, so a second submit during a running trade ends here.
    if (!canSubmit() || !m_screen || !m_screen->root() || !m_screen->root()->api())
        co_return;
    QPointer self(this);
    QPointer<MainScreenModel> screen = m_screen;
    // A copy, because the root's client may be replaced or dropped while the request is under way.
    const ApiClient api = *m_screen->root()->api();
    // The message names the sorts that went out, whatever is chosen meanwhile.
    const QString from = m_source;
    const QString to = m_target;
    const auto given = qint64(*amount());
    // Set before the first wait, so that no second trade can pass the check at the top.
    setBusy(true);
    setMessage(QString());
    try {
        const TradeResult result = co_await api.trade(from, to, given);
        if (self)
            setMessage(
                u"Getauscht: %1 gegen %2."_s.arg(QString::number(result.gave.value(from)),
                                                 QString::number(result.received.value(to))));
        // The balances changed whether or not the form is still open: the essence cards and
        // the forge read them from the refreshed player.
        if (screen)
            co_await screen->refresh();
    } catch (...) {
        if (!self)
            co_return;
        setMessage(failureText(std::current_exception()));
    }
    if (self)
        setBusy(false);
}

void TradeFormModel::setBusy(bool busy)
{
    updateProperty(this, m_busy, busy, &TradeFormModel::busyChanged);
}

void TradeFormModel::setMessage(const QString &message)
{
    updateProperty(this, m_message, message, &TradeFormModel::messageChanged);
}
