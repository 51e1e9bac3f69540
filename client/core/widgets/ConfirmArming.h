#pragma once

#include <QObject>
#include <QTimer>
#include <QtQmlIntegration>

// The two-click state of a ConfirmButton. The first click arms it for `interval`
// milliseconds; a click while armed disarms it at once and confirms. When the time runs out
// unused, it disarms by itself. Each button owns one, so buttons never share their state;
// whether the button is disabled does not matter here. Escape disarms every armed one
// (disarmAll).
class ConfirmArming : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)
    // The key that disarms it, while it is armed, for its accessible description.
    Q_PROPERTY(QString keys READ keys NOTIFY armedChanged)
    // Its accessible description: while armed, that a second press confirms and which key
    // disarms it, so that a screen reader says the button is armed.
    Q_PROPERTY(QString description READ description NOTIFY armedChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)

public:
    static constexpr int DefaultInterval = 4000;

    explicit ConfirmArming(QObject *parent = nullptr);
    ~ConfirmArming() override;

    // Disarms every armed button without confirming; false when none was armed.
    static bool disarmAll();

    bool armed() const { return m_armed; }
    QString keys() const;
    QString description() const;
    int interval() const { return m_timer.interval(); }
    // Applies from the next arming on.
    void setInterval(int interval);

    Q_INVOKABLE void click();

Q_SIGNALS:
    void armedChanged();
    void intervalChanged();
    // The confirming click; the button is already disarmed when this is emitted.
    void confirmed();

private:
    void setArmed(bool armed);

    QTimer m_timer;
    bool m_armed = false;
};
