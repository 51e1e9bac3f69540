import QtQuick
import QtQuick.Templates as T

// A card or section box: panel background, 2 px border, 16 px padding inside the border and
// a hard 4 px shadow.
T.Pane {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: Theme.borderWidth + Theme.panelPadding
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.fontSize

    background: Rectangle {
        color: Theme.panel
        border.width: Theme.borderWidth
        border.color: Theme.border

        HardShadow {
            offset: Theme.panelShadow
        }
    }
}
