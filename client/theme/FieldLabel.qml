import QtQuick
import QtQuick.Layouts

// A labelled form field: the label (weight 600, with an optional muted note) above the field,
// 6 px apart, and an optional small muted hint below. The fields go inside. A `compact` label
// is set in the compact size (the trade's labels). A field that is written as part of its
// label's text (the trade's) takes the label's `font`.
ColumnLayout {
    id: group

    property string label
    property string note
    property string hint
    property bool compact: false
    default property alias fields: slot.data
    readonly property alias font: caption.font

    spacing: 6

    BodyText {
        id: caption

        Layout.fillWidth: true
        text: group.label
        font.pixelSize: group.compact ? Theme.compactSize : Theme.fontSize
        font.weight: Font.DemiBold
        Accessible.ignored: true

        BodyText {
            anchors.left: parent.left
            anchors.leftMargin: parent.contentWidth + 6
            anchors.verticalCenter: parent.verticalCenter
            visible: group.note !== ""
            text: group.note
            font.pixelSize: parent.font.pixelSize
            color: Theme.muted
            Accessible.ignored: true
        }
    }
    ColumnLayout {
        id: slot

        Layout.fillWidth: true
        spacing: 6
    }
    Muted {
        Layout.fillWidth: true
        visible: group.hint !== ""
        small: true
        text: group.hint
    }
}
