import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vantorel.Theme

// A select list. Entries are strings, or objects with `textRole`/`valueRole` and an
// optional `enabled` (false: shown, but cannot be chosen). `placeholderText` is shown while
// nothing is chosen (`currentIndex` -1), like a first option that cannot be chosen.
T.ComboBox {
    id: control

    property string placeholderText
    property string enabledRole: "enabled"

    function entryEnabled(index) {
        const entry = Array.isArray(model) ? model[index]
                                           : model && typeof model.get === "function"
                                             ? model.get(index) : undefined
        return !(entry instanceof Object) || entry[enabledRole] !== false
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    implicitContentWidthPolicy: T.ComboBox.WidestText
    topPadding: Theme.borderWidth + Theme.inputPaddingV
    bottomPadding: Theme.borderWidth + Theme.inputPaddingV
    leftPadding: Theme.borderWidth + Theme.inputPaddingH
    rightPadding: Theme.borderWidth + Theme.inputPaddingH + indicator.width + 8
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.fontSize
    displayText: currentIndex < 0 ? placeholderText : currentText
    opacity: enabled ? 1 : Theme.disabledOpacity
    Accessible.name: displayText
    Layout.fillWidth: true
    FlexRow.grow: 1
    FlexRow.basis: Theme.rowInputBasis

    // An entry that cannot be chosen is never chosen by keyboard either: Enter or space on it
    // in the open list does nothing, and the arrow keys on the closed list stop before it
    // (the open list lets the user pass over it).
    function blocksKey(key) {
        if (popup.visible)
            return highlightedIndex >= 0 && !entryEnabled(highlightedIndex)
                    && (key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_Space)
        const next = key === Qt.Key_Down ? currentIndex + 1
                                         : key === Qt.Key_Up ? currentIndex - 1 : -1
        return next >= 0 && next < count && !entryEnabled(next)
    }
    Keys.onPressed: event => event.accepted = blocksKey(event.key)
    Keys.onReleased: event => event.accepted = blocksKey(event.key)

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    indicator: PixelArrow {
        x: control.width - width - Theme.borderWidth - Theme.inputPaddingH
        y: Math.round((control.height - height) / 2)
        color: Theme.text
    }

    background: Rectangle {
        implicitWidth: Theme.rowInputBasis
        implicitHeight: Theme.linePixels(Theme.fontSize, Theme.lineHeight)
                        + 2 * (Theme.borderWidth + Theme.inputPaddingV)
        color: Theme.bg
        border.width: Theme.borderWidth
        border.color: Theme.border

        FocusOutline {
            shown: control.visualFocus
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    // Context properties (index, model, modelData) rather than required ones, so that both
    // arrays and list models work.
    delegate: T.ItemDelegate {
        width: ListView.view.width
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        topPadding: 6
        bottomPadding: 6
        leftPadding: Theme.borderWidth + Theme.inputPaddingH
        rightPadding: Theme.borderWidth + Theme.inputPaddingH
        text: !control.textRole ? modelData
                                : Array.isArray(control.model) ? modelData[control.textRole]
                                                               : model[control.textRole]
        enabled: control.entryEnabled(index)
        highlighted: control.highlightedIndex === index
        font: control.font
        Accessible.name: text

        contentItem: Text {
            text: parent.text
            font.family: parent.font.family
            font.pixelSize: parent.font.pixelSize
            font.weight: control.currentIndex === index ? Font.Bold : Font.Normal
            color: parent.enabled ? Theme.text : Theme.muted
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        background: Rectangle {
            color: parent.highlighted && parent.enabled ? Theme.border : "transparent"
        }
    }

    popup: T.Popup {
        y: control.height + 2
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        topMargin: 8
        bottomMargin: 8
        padding: Theme.borderWidth

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
        }

        background: Rectangle {
            color: Theme.panel
            border.width: Theme.borderWidth
            border.color: Theme.border

            HardShadow {
                offset: Theme.panelShadow
            }
        }
    }
}
