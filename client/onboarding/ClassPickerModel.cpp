/*
 * Builds class cards from the root's catalogue, tracks which one is selected and sends that choice
 * to the server. Setting a root adopts the player's class first and then rebuilds the cards, so
 * they appear already marked. canConfirm is a stored result of root, session, selection and busy,
 * so code that changes one of these has to call updateCanConfirm(). A successful save hands the
 * changed player record to the root, after which this object may no longer exist.
 */
#include "ClassPickerModel.h"

#include "Detached.h"

#include "DisplayVocabulary.h"
#include "FailureText.h"
#include "PropertyUpdate.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

ClassPickerCard::ClassPickerCard(QJsonValue classId, QString name, QString position,
                                 QString mechanic, QVariantList stats, QObject *parent)
    : QObject(parent)
    , m_classId(std::move(classId))
    , m_name(std::move(name))
    , m_position(std::move(position))
    , m_mechanic(std::move(mechanic))
    , m_stats(std::move(stats))
{
}

void ClassPickerCard::setSelected(bool selected)
{
    updateProperty(this, m_selected, selected, &ClassPickerCard::selectedChanged);
}

ClassPickerModel::ClassPickerModel(QObject *parent)
    : QObject(parent)
{
}

void ClassPickerModel::setRoot(AppRoot *root)
{
    if (m_root == root)
        return;
    // Otherwise a session change of the former root would still rebuild the cards here.
    if (m_root)
        disconnect(m_root, nullptr, this, nullptr);
    m_root = root;
    if (m_root) {
        // A new catalogue (a reloaded session) redraws the cards; the selection stays.
        connect(m_root, &AppRoot::sessionChanged, this, [this] {
            rebuild();
            updateCanConfirm();
        });
        updateProperty(this, m_note, m_root->takeNote(), &ClassPickerModel::noteChanged);
    }
    // Without a player or a class the selection becomes null, which also drops a choice made under
    // the former root.
    const bool hasClass = m_root && m_root->me() && m_root->me()->hasClass();
    setSelectedClassId(hasClass ? m_root->me()->classId : QJsonValue(QJsonValue::Null));
    rebuild();
    // Needed although setSelectedClassId() does it too: that method returns early when the id is
    // unchanged, for example null before and after, while the root and its session may differ.
    updateCanConfirm();
    Q_EMIT rootChanged();
}

// Null and undefined both count as no selection, so select() with either one clears it.
bool ClassPickerModel::hasSelection() const
{
    return !m_selectedClassId.isNull() && !m_selectedClassId.isUndefined();
}

bool ClassPickerModel::canConfirm() const
{
    return m_canConfirm;
}

QString ClassPickerModel::confirmLabel() const
{
    return m_busy ? u"Speichere …"_s : u"Klasse bestätigen"_s;
}

void ClassPickerModel::select(const QJsonValue &classId)
{
    setSelectedClassId(classId);
}

void ClassPickerModel::confirm()
{
    // Runs on by itself; save() guards every step after the wait.
    detach(save());
}

QCoro::Task<> ClassPickerModel::save()
{
    if (!canConfirm())
        co_return;
    QPointer self(this);
    // Copied because select() stays usable during the wait and may change the member.
    const QJsonValue sent = m_selectedClassId;
    const ApiClient api = *m_root->api();
    setBusy(true);
    setError(QString());

    // The outcome is only noted in locals here; members are touched after the check that this
    // object still exists.
    bool saved = false;
    QString failure;
    try {
        co_await api.setClass(sent);
        saved = true;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;

    if (saved) {
        // The id that went out is the one reported, whatever was clicked meanwhile.
        if (m_root && m_root->me()) {
            // The new class goes into a copy, so the root's own record changes only if the root
            // takes it over.
            Me chosen = *m_root->me();
            chosen.classId = sent;
            // The root leaves this screen and may delete it right here.
            m_root->onChosen(std::move(chosen));
            if (!self)
                co_return;
        }
    } else {
        // The selection is kept after a failure, so once busy clears the same class can be
        // confirmed again.
        setError(failure);
    }
    setBusy(false);
}

void ClassPickerModel::rebuild()
{
    const QList<ClassPickerCard *> previous = m_cards;
    m_cards.clear();
    m_sections.clear();
    m_largestStat = 0;

    if (m_root && m_root->classes()) {
        const ClassCatalog &catalogue = *m_root->classes();
        // Over every class, also those that no section shows, so bars compare alike.
        bool any = false;
        for (const ClassDef &def : catalogue.classes) {
            for (const auto &entry : def.baseStats.entries()) {
                // The first value replaces the initial 0 instead of competing with it, so a
                // catalogue of only negative stats, say -3 and -1, gives -1 and not 0.
                m_largestStat = any ? std::max(m_largestStat, entry.value) : entry.value;
                any = true;
            }
        }

        for (const Archetype &archetype : catalogue.archetypes) {
            QVariantList classes;
            for (const ClassDef &def : catalogue.classes) {
                // A class whose archetype is not in the catalogue gets no card, while an archetype
                // without classes still gets a section with an empty list.
                if (def.archetype != archetype.id)
                    continue;
                QVariantList stats;
                for (const auto &entry : def.baseStats.entries()) {
                    // With a largest stat of 80, a value of 60 fills 0.75 of the bar. The test
                    // above 0 avoids dividing by zero, and the clamp turns a negative value into
                    // an empty bar.
                    const double fill = m_largestStat > 0
                        ? std::clamp(entry.value / m_largestStat, 0.0, 1.0)
                        : 0.0;
                    stats.append(QVariantMap{{u"label"_s, StatLabels.text(entry.key)},
                                             {u"value"_s, entry.value},
                                             {u"fill"_s, fill}});
                }
                // The parent keeps ownership on the C++ side, so the QML engine does not collect a
                // card that rebuild() still has to delete.
                auto *card = new ClassPickerCard(
                    def.id, def.name, PositionLabels.text(def.position), def.mechanic, stats, this);
                m_cards.append(card);
                classes.append(QVariant::fromValue<QObject *>(card));
            }
            m_sections.append(QVariantMap{{u"name"_s, archetype.name}, {u"classes"_s, classes}});
        }
    }
    // Marks the new cards before the signal, so the view never reads them unselected first.
    markSelection();
    Q_EMIT sectionsChanged();
    // The view may still hold the old cards until it has taken the new list.
    for (ClassPickerCard *card : previous)
        card->deleteLater();
}

void ClassPickerModel::markSelection()
{
    for (ClassPickerCard *card : std::as_const(m_cards))
        card->setSelected(hasSelection() && card->classId() == m_selectedClassId);
}

void ClassPickerModel::setSelectedClassId(const QJsonValue &classId)
{
    // QJsonValue's == treats "7" and 7 as different, as the server does.
    if (m_selectedClassId == classId)
        return;
    m_selectedClassId = classId;
    // The cards are updated before the signal, so a handler that looks at them sees the new
    // selection.
    markSelection();
    Q_EMIT selectedClassIdChanged();
    updateCanConfirm();
}

void ClassPickerModel::setBusy(bool busy)
{
    // Busy is one of the inputs of canConfirm: setting it blocks another save(), clearing it
    // allows one again.
    if (updateProperty(this, m_busy, busy, &ClassPickerModel::busyChanged))
        updateCanConfirm();
}

void ClassPickerModel::setError(const QString &error)
{
    updateProperty(this, m_error, error, &ClassPickerModel::errorChanged);
}

void ClassPickerModel::updateCanConfirm()
{
    const bool can = m_root && m_root->hasSession() && hasSelection() && !m_busy;
    updateProperty(this, m_canConfirm, can, &ClassPickerModel::canConfirmChanged);
}
