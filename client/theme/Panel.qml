import QtQuick
import QtQuick.Templates as T

// A card or section box: panel background, 2 px border, 16 px padding inside the border and
// a hard 4 px shadow. A panel of plain text, which the keyboard would otherwise pass by, is
// `focusable`: it then takes the focus once by Tab and is read as a group named by its
// Accessible.name, whose content (its texts, and an Accessible.description) a screen reader
// speaks with it.
T.Pane {
    id: pane

    property bool focusable: false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: Theme.borderWidth + Theme.panelPadding
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.fontSize
    focusPolicy: focusable ? Qt.TabFocus : Qt.NoFocus

    background: Rectangle {
        color: Theme.panel
        border.width: Theme.borderWidth
        // The keyboard focus of a focusable panel: its frame in the accent colour, which costs
        // no item of its own (a panel can be a card of a long list).
        border.color: pane.visualFocus ? Theme.accent : Theme.border

        HardShadow {
            offset: Theme.panelShadow
        }

    }
}
