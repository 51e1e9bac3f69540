import QtQuick
import QtQml.Models
import QtQuick.Layouts
import Vantorel.Character
import Vantorel.Theme

// What the hero carries: every item that is not worn, as cards in a grid that only builds
// the cards in sight of the page.
Panel {
    id: panel

    required property CharacterTabModel tab
    // The page that scrolls.
    required property Flickable page

    ColumnLayout {
        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            PixelText {
                id: title

                objectName: "inventoryHeading"
                Layout.fillWidth: true
                text: "Inventar"
                color: Theme.accent
                font.pixelSize: 12
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Muted {
                objectName: "inventoryCount"
                small: true
                text: panel.tab.inventoryCountText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Muted {
            objectName: "inventoryEmpty"
            Layout.fillWidth: true
            visible: inventory.count === 0
            text: "Noch nichts im Inventar. In der Schmiede wird aus Essenzen Ausrüstung – ohne Zufall, du weißt immer vorher, was du bekommst."
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        PagedGrid {
            id: inventory

            objectName: "inventory"
            Layout.fillWidth: true
            visible: count > 0
            page: panel.page
            heading: title
            model: panel.tab.inventory
            minColumnWidth: 260
            spacing: 12
            minCellHeight: probe.item ? Math.ceil(probe.item.implicitHeight) : 0
            Accessible.name: "Inventar"
            Accessible.description: panel.tab.inventoryCountText

            // The first item's row, without building its card, kept as rows come, go and
            // move; the last one stays when the inventory empties (the probe is gone then).
            DelegateModel {
                id: rows

                property var first: null

                function follow() {
                    if (count > 0)
                        first = items.get(0).model
                }

                model: panel.tab.inventory
                items.onChanged: follow()
                Component.onCompleted: follow()
            }

            // Sizes the cells before the cards in sight have measured themselves: the first
            // item's card, laid out like the others but never drawn, pressed or read out. The
            // cards in sight then grow every cell to the tallest of them through fit().
            // Its holder has no size and clips, so the pointer never reaches the copy: hover
            // reaches disabled items too, and the copy lies over the first card.
            Item {
                width: 0
                height: 0
                clip: true

                Loader {
                    id: probe

                    width: inventory.cellWidth
                    active: rows.count > 0 && rows.first !== null
                    opacity: 0
                    enabled: false
                    Accessible.ignored: true

                    sourceComponent: ItemCard {
                        entry: rows.first
                        tab: panel.tab
                        Accessible.ignored: true
                    }
                }
            }

            delegate: ItemCard {
                required property int index
                required property var model

                width: inventory.cellWidth
                height: inventory.cellHeight
                entry: model
                tab: panel.tab
                onImplicitHeightChanged: inventory.fit(implicitHeight)
                Component.onCompleted: inventory.fit(implicitHeight)
            }
        }
    }
}
