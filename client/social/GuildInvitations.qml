import QtQuick
import QtQuick.Layouts
import Vantorel.Social
import Vantorel.Theme

// "Mitglieder einladen", for leaders and officers: the invitation form, the join requests
// and the open invitations.
Panel {
    id: invitations

    required property GuildTabModel tab

    ColumnLayout {
        width: parent.width
        spacing: 0

        SectionTitle {
            id: sectionTitle

            objectName: "inviteHeading"
            Layout.fillWidth: true
            text: "Mitglieder einladen"
        }
        FormRow {
            TextInputField {
                objectName: "inviteField"
                placeholderText: "Riot-ID (Name#Tag) oder Anzeigename"
                maximumLength: 40
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                text: invitations.tab.inviteText
                onTextUpdated: invitations.tab.inviteText = text
                onAccepted: if (invitations.tab.canInvite) invitations.tab.sendInvite()
            }
            GameButton {
                objectName: "inviteButton"
                text: "Einladen"
                enabled: invitations.tab.canInvite
                onClicked: invitations.tab.sendInvite()
            }
        }

        BodyText {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 8
            visible: invitations.tab.joinRequests.count > 0
            text: "Beitrittsanfragen"
            font.pixelSize: 14
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Column {
            objectName: "joinRequests"
            Layout.fillWidth: true
            visible: invitations.tab.joinRequests.count > 0
            spacing: Theme.listSpacing

            Repeater {
                model: invitations.tab.joinRequests
                // The sub-heading goes with the last request.
                ListFocus.heading: sectionTitle

                ListRow {
                    id: request

                    required property string key
                    required property string displayName

                    width: parent.width
                    Accessible.name: displayName

                    Who {
                        StrongText {
                            text: request.displayName
                        }
                    }
                    Actions {
                        GameButton {
                            text: "Aufnehmen"
                            enabled: !invitations.tab.busy
                            Accessible.name: text + ": " + request.displayName
                            onClicked: invitations.tab.acceptRequest(request.key)
                        }
                        GameButton {
                            variant: "secondary"
                            text: "Ablehnen"
                            enabled: !invitations.tab.busy
                            Accessible.name: text + ": " + request.displayName
                            onClicked: invitations.tab.declineRequest(request.key)
                        }
                    }
                }
            }
        }
        Muted {
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: text !== ""
            small: true
            text: invitations.tab.openInvitesText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
