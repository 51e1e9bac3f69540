import QtQuick
import QtQuick.Layouts
import Vantorel.Main
import Vantorel.Theme

// The head of the main screen: who is playing, the pause bonus, the last match sync and the
// sync button.
Panel {
    id: header

    objectName: "mainHeader"
    required property MainScreenModel model

    FlexRow {
        width: parent.width
        spacing: 16
        justify: FlexRow.SpaceBetween

        // As wide as its longer line; narrowed by the row, it hands its width on, so a long
        // name wraps inside the header.
        ColumnLayout {
            spacing: 6

            PixelText {
                objectName: "displayName"
                Layout.fillWidth: true
                text: header.model.displayName
                color: Theme.gold
                font.pixelSize: 16
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Muted {
                objectName: "accountLine"
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: header.model.accountLine
            }
        }

        FlexRow {
            spacing: 12

            Chip {
                objectName: "restedChip"
                text: header.model.restedText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.description: restedTip.text

                HoverTip {
                    id: restedTip
                    text: "Die ersten Matches nach einer Pause geben doppelte Belohnung."
                }
            }
            Muted {
                objectName: "lastSynced"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                small: true
                text: "Zuletzt abgeglichen: " + header.model.lastSyncedText
            }
            GameButton {
                objectName: "syncButton"
                text: header.model.syncLabel
                enabled: !header.model.syncing
                Accessible.name: header.model.syncing ? "Synchronisiere …" : text
                onClicked: header.model.perform(MainScreenModel.Sync)
            }
        }
    }
}
