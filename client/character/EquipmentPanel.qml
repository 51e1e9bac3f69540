import QtQuick
import QtQuick.Layouts
import Vantorel.Character
import Vantorel.Theme

// What the hero wears: one entry per slot of the catalogue, the worn item's card or an empty
// slot.
Panel {
    id: panel

    required property CharacterTabModel tab

    ColumnLayout {
        width: parent.width
        spacing: 8

        PixelText {
            id: heading

            objectName: "equipmentHeading"
            Layout.fillWidth: true
            text: "Ausrüstung"
            color: Theme.accent
            font.pixelSize: 12
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10

            Repeater {
                model: panel.tab.slots
                // One stop of the Tab order; the arrow keys go from slot to slot.
                ListFocus.heading: heading

                // Only what the slot shows is built: a slot's row can turn from empty to worn
                // and back, and an empty row has no item values to read.
                Loader {
                    id: slot

                    required property var model

                    objectName: "slot_" + model.slotName
                    Layout.fillWidth: true
                    sourceComponent: model.empty ? emptySlot : wornItem

                    Component {
                        id: emptySlot

                        EmptySlot {
                            slotName: slot.model.slotName
                        }
                    }
                    Component {
                        id: wornItem

                        ItemCard {
                            entry: slot.model
                            tab: panel.tab
                        }
                    }
                }
            }
        }
    }
}
