import QtQuick
import QtQuick.Controls.Basic as Basic
import Vantorel.Core
import Vantorel.Theme

// Every control and text style of the theme in each of its states, on one scrollable page,
// for review screenshots. States that need a real pointer or focus are shown through the
// same properties the controls use (a held button is `down`; the focus ring is the
// FocusOutline each control draws).
Rectangle {
    id: page

    implicitWidth: 1040
    implicitHeight: flick.contentHeight
    color: Theme.bg

    component Caption: Muted {
        small: true
        width: 130
    }

    component Section: Panel {
        default property alias body: column.data
        property alias title: heading.text

        width: parent ? parent.width : 0

        Column {
            id: column
            width: parent.width
            spacing: 12

            SectionTitle {
                id: heading
                width: parent.width
            }
        }
    }

    // The ring a control shows under keyboard focus, for the "focused" samples.
    component Focused: FocusOutline {
        shown: true
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: Basic.ScrollBar {}

        Column {
            id: content
            x: 24
            y: 24
            width: flick.width - 48
            spacing: 24

            PixelText {
                text: "Vantorel · Übersicht"
                font.pixelSize: 24
            }

            Section {
                title: "Schrift"

                PixelText {
                    text: "Pixelschrift: Übersicht 1234 – „Quest“ …"
                }
                BodyText {
                    width: parent.width
                    text: "Fließtext in der Systemschrift, 15 px, Zeilenhöhe 1,5. Ein längerer Satz zeigt, wie der Text bricht, wenn er die Breite des Panels überschreitet, und wie die Zeilen dann untereinander stehen."
                }
                Muted {
                    text: "Gedämpfter Text für Nebensachen."
                }
                Muted {
                    small: true
                    text: "Kleingedrucktes: gedämpft und klein."
                }
                BodyText {
                    small: true
                    text: "Kleiner Text in der Textfarbe."
                }
            }

            Section {
                title: "Chips und Anwesenheit"

                Who {
                    Chip { text: "Vorhut" }
                    Chip { text: "Offizier" }
                    Chip { text: "+10 %" }
                    PresenceDot { on: true }
                    Muted { small: true; text: "online" }
                    PresenceDot { on: false }
                    Muted { small: true; text: "offline" }
                }
            }

            Section {
                title: "Essenzen"

                Who {
                    width: parent.width
                    Repeater {
                        model: ["eisen", "wild", "arkan", "fokus", "schutz", "chaos", "taktik",
                            "unbekannt"]
                        EssenceText {
                            required property string modelData
                            essence: modelData
                            text: "12 " + modelData
                        }
                    }
                }
                Who {
                    width: parent.width
                    Repeater {
                        model: ["eisen", "wild", "arkan", "fokus", "schutz", "chaos", "taktik",
                            "unbekannt"]
                        PixelText {
                            required property string modelData
                            font.pixelSize: 13
                            color: Theme.essenceColor(modelData)
                            text: modelData.length * 7
                        }
                    }
                }
            }

            Section {
                title: "Seltenheiten"

                ResponsiveGrid {
                    width: parent.width
                    minColumnWidth: 150
                    columnSpacing: 12
                    rowSpacing: 12

                    Repeater {
                        model: ["common", "uncommon", "rare", "epic", "legendary", "mythic"]
                        Rectangle {
                            required property string modelData
                            implicitHeight: name.implicitHeight + 20
                            color: Theme.panel
                            border.width: Theme.borderWidth
                            border.color: Theme.rarityBorder(modelData)

                            BodyText {
                                id: name
                                x: 10
                                y: 10
                                font.weight: Font.Bold
                                color: Theme.rarityText(modelData)
                                text: "Klinge (" + parent.modelData + ")"
                            }
                        }
                    }
                }
            }

            Section {
                title: "Knöpfe"

                Grid {
                    columns: 5
                    columnSpacing: 20
                    rowSpacing: 16
                    verticalItemAlignment: Grid.AlignVCenter

                    Caption { text: "" }
                    Caption { text: "normal" }
                    Caption { text: "gedrückt" }
                    Caption { text: "gesperrt" }
                    Caption { text: "fokussiert" }

                    Caption { text: "primär" }
                    GameButton { text: "Speichern" }
                    GameButton { text: "Speichern"; down: true }
                    GameButton { text: "Speichern"; enabled: false }
                    GameButton { text: "Speichern"; Focused {} }

                    Caption { text: "sekundär" }
                    GameButton { variant: "secondary"; text: "Abbrechen" }
                    GameButton { variant: "secondary"; text: "Abbrechen"; down: true }
                    GameButton { variant: "secondary"; text: "Abbrechen"; enabled: false }
                    GameButton { variant: "secondary"; text: "Abbrechen"; Focused {} }

                    Caption { text: "Gefahr" }
                    GameButton { variant: "danger"; text: "Zerlegen" }
                    GameButton { variant: "danger"; text: "Zerlegen"; down: true }
                    GameButton { variant: "danger"; text: "Zerlegen"; enabled: false }
                    GameButton { variant: "danger"; text: "Zerlegen"; Focused {} }

                    Caption { text: "Reiter" }
                    NavButton { text: "Charakter" }
                    NavButton { text: "Charakter"; down: true }
                    NavButton { text: "Charakter"; enabled: false }
                    NavButton { text: "Charakter"; Focused {} }

                    Caption { text: "Reiter, aktuell" }
                    NavButton { text: "Übersicht"; current: true }
                    NavButton { text: "Übersicht"; current: true; down: true }
                    NavButton { text: "Übersicht"; current: true; enabled: false }
                    NavButton { text: "Übersicht"; current: true; Focused {} }

                    Caption { text: "bestätigen" }
                    ConfirmButton { label: "Entfernen" }
                    ConfirmButton {
                        id: armedSecondary
                        label: "Entfernen"
                        armInterval: 2147483647
                    }
                    ConfirmButton {
                        id: armedDanger
                        label: "Zerlegen"
                        confirmLabel: "Wirklich zerlegen?"
                        variant: "danger"
                        armInterval: 2147483647
                    }
                    ConfirmButton {
                        label: "Konto löschen"
                        confirmLabel: "Endgültig löschen?"
                        variant: "danger"
                        disabled: true
                    }
                }
                Muted {
                    small: true
                    text: "Bestätigen: normal, scharf (sekundär), scharf (Gefahr), gesperrt."
                }
            }

            Section {
                title: "Felder"

                Grid {
                    columns: 5
                    columnSpacing: 20
                    rowSpacing: 16
                    verticalItemAlignment: Grid.AlignVCenter

                    Caption { text: "" }
                    Caption { text: "normal" }
                    Caption { text: "ausgefüllt" }
                    Caption { text: "fokussiert" }
                    Caption { text: "gesperrt" }

                    Caption { text: "Text" }
                    TextInputField {
                        width: 180
                        placeholderText: "Riot-ID (Name#Tag) oder Anzeigename"
                    }
                    TextInputField { width: 180; text: "Kira#EUW" }
                    TextInputField { width: 180; text: "Kira#EUW"; Focused {} }
                    TextInputField { width: 180; text: "Kira#EUW"; enabled: false }

                    Caption { text: "Zahl" }
                    NumberField { width: 180; from: 2; stepSize: 2 }
                    NumberField { width: 180; text: "10" }
                    NumberField { width: 180; text: "10"; Focused {} }
                    NumberField { width: 180; text: "10"; enabled: false }

                    Caption { text: "Auswahl" }
                    SelectField {
                        width: 180
                        placeholderText: "Sorte wählen"
                        model: ["Eisen (4)", "Arkan (0)"]
                    }
                    SelectField {
                        width: 180
                        model: ["Offen", "Auf Anfrage", "Nur Einladung"]
                        chosenIndex: 0
                    }
                    SelectField {
                        width: 180
                        model: ["Offen", "Auf Anfrage", "Nur Einladung"]
                        chosenIndex: 1
                        Focused {}
                    }
                    SelectField { width: 180; model: ["Offen"]; chosenIndex: 0; enabled: false }

                    Caption { text: "Häkchen" }
                    CheckField { text: "Aus" }
                    CheckField { text: "An"; checked: true }
                    CheckField { text: "Fokus"; checked: true; id: focusedCheck; Focused { parent: focusedCheck.indicator } }
                    CheckField { text: "Gesperrt"; enabled: false }
                }

                Muted {
                    small: true
                    text: "Zeile: Felder teilen sich die Breite, jedes mindestens 200 px."
                }
                FormRow {
                    width: parent.width
                    TextInputField { placeholderText: "Riot-ID (Name#Tag) oder Anzeigename" }
                    NumberField { text: "10"; Accessible.name: "Menge" }
                    GameButton { text: "Einladen" }
                }
            }

            Section {
                title: "Liste"

                Column {
                    width: parent.width
                    spacing: Theme.listSpacing

                    ListRow {
                        width: parent.width
                        Who {
                            PresenceDot { on: true }
                            BodyText { text: "Kira"; font.weight: Font.Bold }
                            Chip { text: "Anführer" }
                            Muted { small: true; text: "im RPG aktiv" }
                        }
                        Actions {
                            GameButton { variant: "secondary"; text: "Zum Offizier" }
                            ConfirmButton { label: "Entfernen"; variant: "danger" }
                        }
                    }
                    ListRow {
                        width: parent.width
                        Who {
                            PresenceDot { on: false }
                            BodyText { text: "Bramwell"; font.weight: Font.Bold }
                            Chip { text: "Mitglied" }
                            Muted { small: true; text: "zuletzt aktiv vor 3 Std." }
                        }
                        Actions {
                            GameButton { text: "Aufnehmen" }
                            GameButton { variant: "secondary"; text: "Ablehnen" }
                        }
                    }
                }
            }

            Section {
                title: "Meldungen"

                ErrorLine { width: parent.width; text: "Der Server ist nicht erreichbar." }
                ErrorLine { width: parent.width; text: "" }
                NoteLine { width: parent.width; text: "Gespeichert." }
            }

            Section {
                title: "Raster (mindestens 260 px je Spalte)"

                ResponsiveGrid {
                    width: parent.width
                    minColumnWidth: 260
                    columnSpacing: 12
                    rowSpacing: 12

                    Repeater {
                        model: ["Krieger", "Waldläufer", "Magier", "Hüter"]
                        Panel {
                            id: card
                            required property string modelData
                            PixelText { text: card.modelData; font.pixelSize: 12 }
                        }
                    }
                }
            }
        }
    }

    // Armed look for review: the first click arms (the interval above keeps it armed).
    Component.onCompleted: {
        armedSecondary.clicked()
        armedDanger.clicked()
    }
}
