import QtQuick
import QtQuick.Layouts
import Vantorel.Character
import Vantorel.Core
import Vantorel.Main
import Vantorel.Theme

// The tab "Charakter": the hero and the equipment side by side (stacked in a narrow window),
// then the inventory and the forge. All state and every text live in CharacterTabModel; this
// file only lays out and binds.
ColumnLayout {
    id: view

    required property MainScreenModel model
    // The page that scrolls; the inventory only builds the cards in sight of it.
    required property Flickable page
    // What the tab shows first, for the tab row.
    readonly property string summary: tab.summary

    spacing: 16

    CharacterTabModel {
        id: tab

        screen: view.model
    }

    ErrorLine {
        objectName: "characterError"
        Layout.fillWidth: true
        text: tab.error
    }
    NoteLine {
        objectName: "characterNote"
        Layout.fillWidth: true
        text: tab.note
    }
    Muted {
        Layout.fillWidth: true
        visible: !tab.loaded
        text: "Lade Charakter …"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // Built once the first load has arrived, so that every layout inside starts from the
    // loaded texts.
    Loader {
        Layout.fillWidth: true
        active: tab.loaded
        visible: active

        sourceComponent: ColumnLayout {
            id: sections

            // The model under a name of its own: inside this component a panel's own "tab"
            // would hide the id.
            readonly property CharacterTabModel character: tab

            spacing: 16

            // Hero and equipment: side by side at 1 : 1.3 in a window wider than 820 px, else
            // one above the other. The rule is about the window, not this column.
            Item {
                id: top

                readonly property bool sideBySide: Window.width > 820
                readonly property int gap: 16
                readonly property int heroWidth: sideBySide
                                                 ? Math.max(300, Math.round((width - gap) / 2.3))
                                                 : width

                Layout.fillWidth: true
                implicitHeight: sideBySide
                                ? Math.max(hero.implicitHeight, equipment.implicitHeight)
                                : hero.implicitHeight + gap + equipment.implicitHeight

                HeroPanel {
                    id: hero

                    objectName: "heroPanel"
                    width: top.heroWidth
                    height: top.sideBySide ? top.height : implicitHeight
                    tab: sections.character
                }
                EquipmentPanel {
                    id: equipment

                    objectName: "equipmentPanel"
                    x: top.sideBySide ? top.heroWidth + top.gap : 0
                    y: top.sideBySide ? 0 : hero.height + top.gap
                    width: top.sideBySide ? Math.max(300, top.width - x) : top.width
                    height: top.sideBySide ? top.height : implicitHeight
                    tab: sections.character
                }
            }

            InventoryPanel {
                objectName: "inventoryPanel"
                Layout.fillWidth: true
                tab: sections.character
                page: view.page
            }

            Forge {
                objectName: "forgePanel"
                Layout.fillWidth: true
                tab: sections.character
            }
        }
    }
}
