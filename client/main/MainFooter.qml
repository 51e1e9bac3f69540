import QtQuick
import Vantorel.Core
import Vantorel.Main
import Vantorel.Theme

// The foot of the main screen: the account actions, the server and version, the server's
// public pages while known, and the legal notice.
Column {
    id: footer

    required property MainScreenModel model

    spacing: 8

    FlexRow {
        width: parent.width
        spacing: 10

        GameButton {
            objectName: "changeClassButton"
            variant: "secondary"
            text: "Klasse wechseln"
            onClicked: footer.model.perform(MainScreenModel.ChangeClass)
        }
        GameButton {
            objectName: "logoutButton"
            variant: "secondary"
            text: "Abmelden"
            onClicked: footer.model.perform(MainScreenModel.Logout)
        }
        GameButton {
            objectName: "exportButton"
            variant: "secondary"
            text: "Meine Daten herunterladen"
            onClicked: footer.model.perform(MainScreenModel.ExportData)
        }
        ConfirmButton {
            objectName: "deleteAccountButton"
            variant: "danger"
            label: "Konto löschen"
            confirmLabel: "Endgültig löschen?"
            onConfirm: footer.model.perform(MainScreenModel.DeleteAccount)
        }
        Muted {
            objectName: "serverLine"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            small: true
            wrapMode: Text.WrapAnywhere
            text: footer.model.serverLine
        }
    }

    Row {
        visible: footer.model.hasPublicPages

        LinkButton {
            objectName: "privacyLink"
            text: "Datenschutz"
            small: true
            onClicked: footer.model.perform(MainScreenModel.OpenPrivacy)
        }
        BodyText {
            small: true
            text: " · "
            Accessible.ignored: true
        }
        LinkButton {
            objectName: "termsLink"
            text: "Nutzungsbedingungen"
            small: true
            onClicked: footer.model.perform(MainScreenModel.OpenTerms)
        }
        BodyText {
            small: true
            text: " · "
            Accessible.ignored: true
        }
        LinkButton {
            objectName: "imprintLink"
            text: "Impressum"
            small: true
            onClicked: footer.model.perform(MainScreenModel.OpenImprint)
        }
    }

    Muted {
        objectName: "legalNotice"
        width: parent.width
        font.pixelSize: 11
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        lineHeight: Theme.linePixels(11, Theme.lineHeight)
        text: "Vantorel isn't endorsed by Riot Games and doesn't reflect the views or opinions of Riot Games or anyone officially involved in producing or managing Riot Games properties. Riot Games, and all associated properties are trademarks or registered trademarks of Riot Games, Inc."
    }
}
