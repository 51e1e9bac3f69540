#pragma once

#include "AppRoot.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>
#include <QVariantList>

#include <QCoro/QCoroTask>

// One class as its card shows it. Its `selected` flag changes in place, so the view keeps
// its cards (and the keyboard focus on them) when the selection moves.
class ClassPickerCard : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QJsonValue classId READ classId CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString position READ position CONSTANT)
    Q_PROPERTY(QString mechanic READ mechanic CONSTANT)
    // [{label, value, fill}] in the record's order; `fill` is the share of the bar, 0 to 1.
    Q_PROPERTY(QVariantList stats READ stats CONSTANT)
    Q_PROPERTY(bool selected READ selected NOTIFY selectedChanged)

public:
    ClassPickerCard(QJsonValue classId, QString name, QString position, QString mechanic,
                    QVariantList stats, QObject *parent);

    const QJsonValue &classId() const { return m_classId; }
    const QString &name() const { return m_name; }
    const QString &position() const { return m_position; }
    const QString &mechanic() const { return m_mechanic; }
    const QVariantList &stats() const { return m_stats; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);

Q_SIGNALS:
    void selectedChanged();

private:
    QJsonValue m_classId;
    QString m_name;
    QString m_position;
    QString m_mechanic;
    QVariantList m_stats;
    bool m_selected = false;
};

// The class picker: every class of the catalogue grouped by archetype, one selected class,
// and the save of that choice.
class ClassPickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppRoot *root READ root WRITE setRoot NOTIFY rootChanged)
    // Null while nothing is selected.
    Q_PROPERTY(QJsonValue selectedClassId READ selectedClassId NOTIFY selectedClassIdChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // The root's word to the first screen of a new session; empty for none.
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY canConfirmChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY busyChanged)
    // [{name, classes: [ClassPickerCard]}], archetypes and classes in catalogue order.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)
    // The largest base stat of the whole catalogue; every bar is scaled against it.
    Q_PROPERTY(double largestStat READ largestStat NOTIFY sectionsChanged)

public:
    explicit ClassPickerModel(QObject *parent = nullptr);

    AppRoot *root() const { return m_root; }
    // The selection starts from the player's current class each time a root is set.
    void setRoot(AppRoot *root);

    const QJsonValue &selectedClassId() const { return m_selectedClassId; }
    bool hasSelection() const;
    bool busy() const { return m_busy; }
    const QString &error() const { return m_error; }
    const QString &note() const { return m_note; }
    bool canConfirm() const;
    QString confirmLabel() const;
    const QVariantList &sections() const { return m_sections; }
    double largestStat() const { return m_largestStat; }

    // Marks the class; nothing is sent. Ids compare exactly: "7" is not 7.
    Q_INVOKABLE void select(const QJsonValue &classId);
    // Saves the selected class in the background (see save()).
    Q_INVOKABLE void confirm();
    // Saves the selected class and hands the player record with it to the root. Does
    // nothing unless canConfirm.
    QCoro::Task<> save();

Q_SIGNALS:
    void rootChanged();
    void selectedClassIdChanged();
    void busyChanged();
    void errorChanged();
    void noteChanged();
    void canConfirmChanged();
    void sectionsChanged();

private:
    void rebuild();
    void markSelection();
    void setSelectedClassId(const QJsonValue &classId);
    void setBusy(bool busy);
    void setError(const QString &error);
    void updateCanConfirm();

    QPointer<AppRoot> m_root;
    QJsonValue m_selectedClassId{QJsonValue::Null};
    bool m_busy = false;
    QString m_error;
    QString m_note;
    bool m_canConfirm = false;
    QVariantList m_sections;
    QList<ClassPickerCard *> m_cards;
    double m_largestStat = 0;
};
