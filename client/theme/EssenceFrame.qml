import QtQuick

// A card of one essence: the page background in a 2 px frame of the essence's colour (the
// border colour for an essence without one). Its content is stacked `padding` px inside the
// frame, so the frame never eats into the padding. It takes the focus, as a row of the list of
// essences (ListFocus), and is read by its accessible name.
Rectangle {
    id: box

    required property string essence
    property int padding: 10
    property alias spacing: lines.spacing
    default property alias content: lines.data
    readonly property int inset: Theme.borderWidth + padding

    implicitHeight: lines.implicitHeight + 2 * inset
    color: Theme.bg
    border.width: Theme.borderWidth
    // The keyboard focus turns the frame to the accent colour.
    border.color: activeFocus ? Theme.accent : Theme.lookup(Theme.essenceColors, essence, Theme.border)
    activeFocusOnTab: true

    Column {
        id: lines

        objectName: "essenceFrameContent"
        x: box.inset
        y: box.inset
        width: parent.width - 2 * box.inset
    }
}
