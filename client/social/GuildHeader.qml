import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Social
import Vantorel.Theme

// The guild's name, description and standing, "Bearbeiten" and leaving; below, while open,
// the settings form.
Panel {
    id: header

    required property GuildTabModel tab

    focusable: true
    Accessible.name: tab.guildName

    ColumnLayout {
        width: parent.width
        spacing: 0

        FlexRow {
            Layout.fillWidth: true
            spacing: 12
            justify: FlexRow.SpaceBetween

            // Each of its lines keeps 4 px below it, the last one too.
            Column {
                FlexRow.grow: 1
                FlexRow.basis: 200
                spacing: 4
                bottomPadding: 4

                PixelText {
                    objectName: "guildName"
                    width: parent.width
                    text: header.tab.guildName
                    color: Theme.gold
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Muted {
                    width: parent.width
                    text: header.tab.descriptionText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Muted {
                    objectName: "standing"
                    width: parent.width
                    small: true
                    text: header.tab.standingText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Actions {
                GameButton {
                    id: editButton

                    objectName: "editButton"
                    visible: header.tab.manager && !header.tab.editing
                    variant: "secondary"
                    text: "Bearbeiten"
                    enabled: !header.tab.busy
                    onClicked: header.tab.openSettings()
                }
                ConfirmButton {
                    objectName: "leaveButton"
                    variant: "danger"
                    label: header.tab.leaveLabel
                    disabled: header.tab.busy
                    onConfirm: header.tab.leave()
                }
            }
        }

        FocusReturn {
            form: settingsForm
            opener: editButton
            open: header.tab.editing
        }

        ColumnLayout {
            id: settingsForm

            objectName: "settingsForm"
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: header.tab.editing
            spacing: 12

            FieldLabel {
                Layout.fillWidth: true
                label: "Beschreibung"

                TextInputField {
                    objectName: "editDescription"
                    maximumLength: 200
                    text: header.tab.editDescription
                    Accessible.name: "Beschreibung"
                    onTextUpdated: header.tab.editDescription = text
                    onAccepted: if (!header.tab.busy) header.tab.saveSettings()
                }
            }
            FieldLabel {
                Layout.fillWidth: true
                label: "Beitritt"

                JoinPolicyField {
                    objectName: "editPolicy"
                    tab: header.tab
                    value: header.tab.editPolicy
                    onChosen: policy => header.tab.editPolicy = policy
                }
            }
            Actions {
                Layout.fillWidth: true

                GameButton {
                    objectName: "saveButton"
                    text: "Speichern"
                    enabled: !header.tab.busy
                    onClicked: header.tab.saveSettings()
                }
                GameButton {
                    objectName: "cancelSettingsButton"
                    variant: "secondary"
                    text: "Abbrechen"
                    Accessible.description: ShortcutNames.escape
                    onClicked: header.tab.cancelSettings()
                }
            }
        }
    }
}
