#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQmlIntegration>

// The not-allowed cursor over a disabled control. Qt Quick takes the pointer's shape only from
// enabled items, so a disabled control cannot show it itself: this item stands in for it, in
// the control's parent, over the control's place and size, while the control is disabled. It
// takes no part in layouts, painting, focus, input or accessibility.
//
// Declared inside the control it stands in for:
//     T.Button { id: control; DisabledCursor { control: control } }
class DisabledCursor : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *control READ control WRITE setControl NOTIFY controlChanged)

public:
    explicit DisabledCursor(QQuickItem *parent = nullptr);

    QQuickItem *control() const { return m_control; }
    void setControl(QQuickItem *control);

Q_SIGNALS:
    void controlChanged();

protected:
    void componentComplete() override;

private:
    // Moves beside the control, into its parent, and takes its place.
    void follow();
    void cover();

    QPointer<QQuickItem> m_control;
};
