import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Social
import Vantorel.Theme

// "Freund hinzufügen": the request form, its hint, and the message lines of every action of
// the tab.
Panel {
    id: panel

    required property FriendsTabModel tab

    ColumnLayout {
        width: parent.width
        spacing: 12

        SectionTitle {
            Layout.fillWidth: true
            bottomPadding: 0
            text: "Freund hinzufügen"
        }
        FormRow {
            TextInputField {
                objectName: "friendField"
                placeholderText: "Riot-ID (Name#Tag) oder Anzeigename"
                maximumLength: panel.tab.maxInputLength
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                text: panel.tab.input
                onTextUpdated: panel.tab.input = text
                // Enter submits like the button; the model ignores it while the button is off.
                onAccepted: panel.tab.send()
            }
            GameButton {
                objectName: "sendButton"
                text: "Anfrage senden"
                enabled: panel.tab.canSend
                onClicked: panel.tab.send()
            }
        }
        Muted {
            Layout.fillWidth: true
            small: true
            text: "Der Spieler muss die App schon einmal benutzt haben."
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ErrorLine {
            objectName: "friendsError"
            Layout.fillWidth: true
            text: panel.tab.error
        }
        NoteLine {
            objectName: "friendsNote"
            Layout.fillWidth: true
            text: panel.tab.note
        }
    }
}
