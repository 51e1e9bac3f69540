#pragma once

#include "MainScreenModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <optional>

// The essence trade at the fixed rate 2:1: two select lists, the amount, a preview, and the
// exchange itself. It reads the balances from the main screen's player record, so validity
// follows every refresh, and asks the main screen to refresh after a trade.
class TradeFormModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MainScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
    // Empty while no sort is chosen.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY formChanged)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY formChanged)
    // The amount as typed; an empty or non-numeric text is no number.
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY formChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    // [{value, text, enabled}] for the select lists, and the index of the chosen entry (-1:
    // none, or the chosen target is not offered because it is the source).
    Q_PROPERTY(QVariantList sourceOptions READ sourceOptions NOTIFY optionsChanged)
    Q_PROPERTY(int sourceIndex READ sourceIndex NOTIFY formChanged)
    Q_PROPERTY(QVariantList targetOptions READ targetOptions NOTIFY optionsChanged)
    Q_PROPERTY(int targetIndex READ targetIndex NOTIFY formChanged)
    Q_PROPERTY(qint64 sourceBalance READ sourceBalance NOTIFY formChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY formChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)
    Q_PROPERTY(QString previewText READ previewText NOTIFY formChanged)
    Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY busyChanged)

public:
    explicit TradeFormModel(QObject *parent = nullptr);

    MainScreenModel *screen() const { return m_screen; }
    void setScreen(MainScreenModel *screen);

    const QString &source() const { return m_source; }
    void setSource(const QString &source);
    const QString &target() const { return m_target; }
    void setTarget(const QString &target);
    const QString &amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    bool busy() const { return m_busy; }
    const QString &message() const { return m_message; }

    QVariantList sourceOptions() const;
    int sourceIndex() const;
    QVariantList targetOptions() const;
    int targetIndex() const;
    qint64 sourceBalance() const;
    // The amount when the text is a finite number.
    std::optional<double> amount() const;
    bool valid() const;
    bool canSubmit() const { return valid() && !m_busy; }
    QString previewText() const;
    QString submitLabel() const;

    // Starts the trade in the background; nothing happens while the form cannot submit.
    Q_INVOKABLE void submit();
    QCoro::Task<> trade();

Q_SIGNALS:
    void screenChanged();
    void formChanged();
    // The entries of the select lists changed (a new source, new balances); typing an amount
    // leaves them alone, so the lists are not rebuilt on every key.
    void optionsChanged();
    void busyChanged();
    void messageChanged();

private:
    const QList<EssenceKind> &essences() const;
    qint64 balance(const QString &essence) const;
    void setBusy(bool busy);
    void setMessage(const QString &message);

    QPointer<MainScreenModel> m_screen;
    QString m_source;
    QString m_target;
    QString m_amountText = QStringLiteral("2");
    bool m_busy = false;
    QString m_message;
};
