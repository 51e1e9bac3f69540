import QtQuick
import QtQuick.Templates as T

// A card or section box: panel background, 2 px border, 16 px padding inside the border and
// a hard 4 px shadow. A panel of plain text, which the keyboard would otherwise pass by, is
// given a `description` (its content as one text, from the model): it then takes the focus
// once by Tab and is read as a group named by Accessible.name, with that content.
T.Pane {
    id: pane

    property string description: ""

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: Theme.borderWidth + Theme.panelPadding
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.fontSize
    focusPolicy: description !== "" ? Qt.TabFocus : Qt.NoFocus
    Accessible.description: description

    background: Rectangle {
        color: Theme.panel
        border.width: Theme.borderWidth
        border.color: Theme.border

        HardShadow {
            offset: Theme.panelShadow
        }
        FocusOutline {
            shown: pane.visualFocus
        }
    }
}
