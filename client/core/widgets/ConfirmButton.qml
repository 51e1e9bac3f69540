import QtQuick
import Vantorel.Core
import Vantorel.Theme

// A button that asks for a second click before a destructive action. The first click arms
// it for four seconds and shows `confirmLabel`; a second click within that time disarms it
// and runs the `confirm` handler (onConfirm). The caller passes its busy flag as `disabled`;
// the button never disables itself, and disabling it does not disarm it.
GameButton {
    id: control

    required property string label
    property string confirmLabel: "Wirklich?"
    property bool disabled: false
    // How long the button stays armed, in milliseconds.
    property alias armInterval: arming.interval

    signal confirm()

    variant: "secondary"
    armed: arming.armed
    enabled: !disabled
    text: armed ? confirmLabel : label
    Accessible.description: arming.description

    onClicked: arming.click()

    ConfirmArming {
        id: arming
        onConfirmed: control.confirm()
    }
}
