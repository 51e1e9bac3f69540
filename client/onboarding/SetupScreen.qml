import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Onboarding
import Vantorel.Theme

// The setup screen: one panel, centred, that shows the current step. All state and every
// rule live in SetupScreenModel; this file only lays out and binds.
Item {
    id: screen

    property AppRoot root

    SetupScreenModel {
        id: setup

        root: screen.root
    }

    Flickable {
        id: page

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, panel.height + 48)
        clip: true

        Panel {
            id: panel

            objectName: "setupPanel"
            x: Math.round((page.width - width) / 2)
            y: Math.max(24, Math.round((page.height - height) / 2))
            width: Math.min(520, page.width - 48)

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 16

                PixelText {
                    text: "Vantorel"
                    color: Theme.gold
                    font.pixelSize: 20
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Loader {
                    Layout.fillWidth: true
                    focus: true
                    sourceComponent: [serverStep, accountStep, iconStep, signOnStep][setup.step]
                    // Each step starts with the keyboard on its first control: once the
                    // action that led to it has settled, so that its buttons are enabled.
                    onLoaded: Qt.callLater(focusFirstControl, item)

                    function focusFirstControl(step) {
                        if (step === item)
                            step.nextItemInFocusChain(true).forceActiveFocus()
                    }
                }
            }
        }
    }

    Component {
        id: serverStep

        ColumnLayout {
            spacing: 16

            Muted {
                Layout.fillWidth: true
                text: "Ein Rollenspiel, das mit deinen League- und TFT-Matches wächst."
            }
            FieldLabel {
                Layout.fillWidth: true
                label: "Server-Adresse"
                hint: "Die Adresse bekommst du von der Website oder von deinem Server-Betreiber."

                // The step's Loader gives it the focus once its text is in: focused while
                // the text arrives, it would tell a screen reader of a cursor move first, and
                // the reader would then take the field for known and not announce it.
                TextInputField {
                    objectName: "addressField"
                    Layout.fillWidth: true
                    text: setup.addressText
                    placeholderText: "https://spiel.example.de oder http://192.168.1.20:3000"
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
                    Accessible.name: "Server-Adresse"
                    onTextUpdated: setup.addressText = text
                    onAccepted: setup.perform(SetupScreenModel.CheckServer)
                }
            }
            ErrorLine {
                Layout.fillWidth: true
                text: setup.message
            }
            GameButton {
                objectName: "checkServerButton"
                text: setup.serverButtonLabel
                enabled: setup.canCheckServer
                onClicked: setup.perform(SetupScreenModel.CheckServer)
            }
        }
    }

    Component {
        id: accountStep

        ColumnLayout {
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10

                BodyText {
                    Layout.fillWidth: true
                    font.pixelSize: 14
                    text: "Zum Spielen verknüpfst du dein Riot-Konto. Der Server liest danach über die offizielle Riot API die Ergebnisse deiner League- und TFT-Matches und berechnet daraus Belohnungen. Das Spiel liest nichts von deinem PC und greift nicht in League ein."
                }
                BodyText {
                    Layout.fillWidth: true
                    font.pixelSize: 14
                    textFormat: Text.StyledText
                    text: "<b>Sichtbar für andere:</b> Deine Freunde und Gildenmitglieder sehen deinen Anzeigenamen, deine Riot-ID, deine Klasse und wann du zuletzt aktiv warst. Deine Match-Historie wird niemandem angezeigt. Du kannst dein Konto jederzeit in der App löschen."
                    Accessible.name: "Sichtbar für andere: Deine Freunde und Gildenmitglieder sehen deinen Anzeigenamen, deine Riot-ID, deine Klasse und wann du zuletzt aktiv warst. Deine Match-Historie wird niemandem angezeigt. Du kannst dein Konto jederzeit in der App löschen."
                }
                Row {
                    visible: setup.hasLegalLinks
                    spacing: 0

                    LinkButton {
                        objectName: "privacyLink"
                        font.pixelSize: 14
                        text: "Datenschutz"
                        onClicked: setup.perform(SetupScreenModel.OpenPrivacy)
                    }
                    BodyText {
                        text: " · "
                        font.pixelSize: 14
                    }
                    LinkButton {
                        objectName: "termsLink"
                        font.pixelSize: 14
                        text: "Nutzungsbedingungen"
                        onClicked: setup.perform(SetupScreenModel.OpenTerms)
                    }
                }
                CheckField {
                    objectName: "consentBox"
                    Layout.fillWidth: true
                    text: "Ich bin einverstanden und möchte mein Riot-Konto verknüpfen."
                    checked: setup.consent
                    onCheckedUpdated: setup.consent = checked
                }
            }

            Loader {
                Layout.fillWidth: true
                sourceComponent: setup.linkMode === "rso" ? signOnForm : riotIdForm
            }
            ErrorLine {
                Layout.fillWidth: true
                text: setup.message
            }
            GameButton {
                objectName: "backButton"
                variant: "secondary"
                text: "Zurück"
                onClicked: setup.perform(SetupScreenModel.GoBack)
            }
        }
    }

    Component {
        id: riotIdForm

        ColumnLayout {
            spacing: 16

            FieldLabel {
                Layout.fillWidth: true
                label: "Riot-ID"

                TextInputField {
                    objectName: "riotIdField"
                    Layout.fillWidth: true
                    text: setup.riotIdText
                    placeholderText: "Name#Tag"
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    Accessible.name: "Riot-ID"
                    onTextUpdated: setup.riotIdText = text
                    onAccepted: setup.perform(SetupScreenModel.Link)
                }
            }
            FieldLabel {
                Layout.fillWidth: true
                label: "Anzeigename"
                note: "(optional)"

                TextInputField {
                    objectName: "displayNameField"
                    Layout.fillWidth: true
                    text: setup.displayNameText
                    maximumLength: 24
                    inputMethodHints: Qt.ImhNoPredictiveText
                    Accessible.name: "Anzeigename (optional)"
                    onTextUpdated: setup.displayNameText = text
                    onAccepted: setup.perform(SetupScreenModel.Link)
                }
            }
            Muted {
                Layout.fillWidth: true
                visible: setup.linkMode === "icon"
                small: true
                text: "Damit niemand fremde Konten übernimmt, prüfen wir im nächsten Schritt, dass es deins ist."
            }
            GameButton {
                objectName: "linkButton"
                text: setup.accountButtonLabel
                enabled: setup.canLink && setup.riotIdText.trim() !== ""
                onClicked: setup.perform(SetupScreenModel.Link)
            }
        }
    }

    Component {
        id: signOnForm

        ColumnLayout {
            spacing: 8

            GameButton {
                objectName: "signOnButton"
                text: "Mit Riot anmelden"
                enabled: setup.canLink
                onClicked: setup.perform(SetupScreenModel.SignOn)
            }
            Muted {
                Layout.fillWidth: true
                small: true
                text: "Die Anmeldung öffnet sich in deinem Browser bei Riot. Dein Passwort sieht dieses Spiel nie."
            }
        }
    }

    Component {
        id: iconStep

        ColumnLayout {
            spacing: 16

            PixelText {
                text: "Konto bestätigen"
                color: Theme.accent
                font.pixelSize: 12
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                // 96 px with its gold border, the picture inside it.
                Rectangle {
                    objectName: "challengeIconFrame"
                    Layout.alignment: Qt.AlignTop
                    visible: setup.iconUrl.toString() !== ""
                    implicitWidth: 96
                    implicitHeight: 96
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.gold
                    Accessible.role: Accessible.Graphic
                    Accessible.name: setup.iconAltText

                    Image {
                        id: icon

                        objectName: "challengeIcon"
                        anchors.fill: parent
                        anchors.margins: 2
                        source: setup.iconUrl
                        smooth: true
                        fillMode: Image.PreserveAspectFit
                    }
                    BodyText {
                        anchors.fill: parent
                        anchors.margins: 4
                        visible: icon.status !== Image.Ready
                        small: true
                        horizontalAlignment: Text.AlignHCenter
                        text: setup.iconAltText
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 6

                    Repeater {
                        model: [
                            "Öffne den League-Client und klicke oben rechts auf dein Profilbild.",
                            "Wähle <b>dieses Icon</b>" + setup.iconNumberText,
                            "Warte ein paar Sekunden und klicke dann auf „Prüfen“."
                        ]

                        BodyText {
                            required property string modelData
                            required property int index

                            Layout.fillWidth: true
                            leftPadding: 18
                            textFormat: index === 1 ? Text.StyledText : Text.PlainText
                            text: modelData

                            BodyText {
                                text: (parent.index + 1) + "."
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
            Muted {
                Layout.fillWidth: true
                small: true
                text: setup.validityText
            }
            ErrorLine {
                Layout.fillWidth: true
                text: setup.message
            }
            GameButton {
                objectName: "confirmIconButton"
                text: setup.checkButtonLabel
                enabled: !setup.busy
                onClicked: setup.perform(SetupScreenModel.ConfirmIcon)
            }
            GameButton {
                variant: "secondary"
                text: "Zurück"
                onClicked: setup.perform(SetupScreenModel.GoBack)
            }
        }
    }

    Component {
        id: signOnStep

        ColumnLayout {
            spacing: 16

            PixelText {
                text: "Anmeldung läuft"
                color: Theme.accent
                font.pixelSize: 12
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            BodyText {
                Layout.fillWidth: true
                text: "Melde dich im Browser bei Riot an. Danach geht es hier automatisch weiter."
            }
            ErrorLine {
                Layout.fillWidth: true
                text: setup.message
            }
            GameButton {
                objectName: "cancelSignOnButton"
                variant: "secondary"
                text: "Abbrechen"
                onClicked: setup.perform(SetupScreenModel.GoBack)
            }
        }
    }
}
