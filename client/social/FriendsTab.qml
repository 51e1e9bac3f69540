import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Main
import Vantorel.Social
import Vantorel.Theme

// The tab "Freunde": the add form, the requests sent to the player, the friends and the
// requests the player has sent, one panel below the other. All state and every text live in
// FriendsTabModel; this file only lays out and binds.
ColumnLayout {
    id: view

    required property MainScreenModel model
    // The page that scrolls; the lists are short enough to be built whole.
    required property Flickable page
    // What the tab shows first, for the tab row.
    readonly property string summary: tab.summary

    spacing: 16

    FriendsTabModel {
        id: tab

        screen: view.model
    }

    FriendAddPanel {
        objectName: "friendAddPanel"
        Layout.fillWidth: true
        tab: tab
    }

    FriendListPanel {
        objectName: "incomingPanel"
        Layout.fillWidth: true
        visible: tab.incoming.count > 0
        title: "Anfragen an dich"
        rows: tab.incoming
        emptyFocus: friendsPanel.heading

        delegate: ListRow {
            id: request

            required property string key
            required property string displayName
            required property string riotId

            width: parent ? parent.width : 0
            Accessible.name: displayName
            Accessible.description: riotId

            FriendWho {
                displayName: request.displayName
                riotId: request.riotId
            }
            Actions {
                GameButton {
                    objectName: "acceptButton"
                    text: "Annehmen"
                    enabled: !tab.busy
                    Accessible.name: text + ": " + request.displayName
                    onClicked: tab.accept(request.key)
                }
                GameButton {
                    objectName: "declineButton"
                    variant: "secondary"
                    text: "Ablehnen"
                    enabled: !tab.busy
                    Accessible.name: text + ": " + request.displayName
                    onClicked: tab.decline(request.key)
                }
            }
        }
    }

    FriendListPanel {
        id: friendsPanel

        objectName: "friendsPanel"
        Layout.fillWidth: true
        title: tab.friendsHeading
        emptyText: "Noch keine Freunde. Schick oben eine Anfrage."
        rows: tab.friends

        delegate: ListRow {
            id: friend

            required property string key
            required property string displayName
            required property string riotId
            required property bool active
            required property string activityText

            width: parent ? parent.width : 0
            Accessible.name: displayName
            Accessible.description: riotId + ", " + activityText

            FriendWho {
                displayName: friend.displayName
                riotId: friend.riotId
                presence: true
                active: friend.active
            }
            Actions {
                Muted {
                    objectName: "activityText"
                    small: true
                    text: friend.activityText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                ConfirmButton {
                    objectName: "removeButton"
                    label: "Entfernen"
                    disabled: tab.busy
                    Accessible.name: text + ": " + friend.displayName
                    onConfirm: tab.remove(friend.key)
                }
            }
        }
    }

    FriendListPanel {
        objectName: "outgoingPanel"
        Layout.fillWidth: true
        visible: tab.outgoing.count > 0
        title: "Gesendete Anfragen"
        rows: tab.outgoing
        emptyFocus: friendsPanel.heading

        delegate: ListRow {
            id: sent

            required property string key
            required property string displayName
            required property string riotId

            width: parent ? parent.width : 0
            Accessible.name: displayName
            Accessible.description: riotId

            FriendWho {
                displayName: sent.displayName
                riotId: sent.riotId
            }
            Actions {
                GameButton {
                    objectName: "withdrawButton"
                    variant: "secondary"
                    text: "Zurückziehen"
                    enabled: !tab.busy
                    Accessible.name: text + ": " + sent.displayName
                    onClicked: tab.withdraw(sent.key)
                }
            }
        }
    }
}
