import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vantorel.Core
import Vantorel.Onboarding
import Vantorel.Theme

// Choosing the hero class: every class of the catalogue as a card under its archetype, and a
// footer with the confirm button that stays at the window's bottom edge while the page
// scrolls. The view only lays out; ClassPickerModel holds the state and saves.
Item {
    id: screen

    property AppRoot root

    readonly property int pageMargin: 24
    readonly property int maxPageWidth: 1100
    readonly property int footerPadding: 16

    objectName: "classPicker"

    ClassPickerModel {
        id: picker
        root: screen.root
    }

    // One class: a button with the panel look. Selected, it gets a gold border and a gold
    // ring inside it.
    component ClassCard: T.AbstractButton {
        id: card

        required property QtObject modelData
        readonly property bool selected: modelData.selected

        objectName: "classCard:" + modelData.name
        implicitWidth: 260
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        padding: Theme.borderWidth + Theme.panelPadding
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.fontSize
        focusPolicy: Qt.StrongFocus

        Accessible.role: Accessible.Button
        Accessible.name: modelData.name
        Accessible.description: modelData.position
                                + (modelData.mechanic !== "" ? ". " + modelData.mechanic : "")
        Accessible.pressed: selected

        function choose() {
            picker.select(modelData.classId)
        }

        onClicked: choose()
        Keys.onReturnPressed: choose()
        Keys.onEnterPressed: choose()

        contentItem: Column {
            spacing: 8

            BodyText {
                width: parent.width
                text: card.modelData.name
                font.pixelSize: 16
                font.weight: Font.Bold
            }
            Chip {
                width: Math.min(implicitWidth, parent.width)
                elide: Text.ElideRight
                text: card.modelData.position
            }
            Muted {
                width: parent.width
                visible: text !== ""
                text: card.modelData.mechanic
                font.pixelSize: 14
            }
            Column {
                width: parent.width
                spacing: 4

                Repeater {
                    model: card.modelData.stats

                    RowLayout {
                        id: statRow

                        required property var modelData

                        width: parent.width
                        spacing: 8

                        BodyText {
                            Layout.preferredWidth: 64
                            Layout.maximumWidth: 64
                            small: true
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            text: statRow.modelData.label
                        }
                        Rectangle {
                            objectName: "statBar"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 8
                            color: Theme.bg
                            border.width: Theme.thinBorder
                            border.color: Theme.border
                            Accessible.role: Accessible.ProgressBar
                            Accessible.name: statRow.modelData.label + " " + statRow.modelData.value

                            Rectangle {
                                objectName: "statFill"
                                x: Theme.thinBorder
                                y: Theme.thinBorder
                                width: (parent.width - 2 * Theme.thinBorder) * statRow.modelData.fill
                                height: parent.height - 2 * Theme.thinBorder
                                color: Theme.accent
                            }
                        }
                    }
                }
            }
        }

        background: Rectangle {
            color: Theme.panel
            border.width: Theme.borderWidth
            border.color: card.selected ? Theme.gold : Theme.border

            HardShadow {
                offset: Theme.panelShadow
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: Theme.borderWidth
                visible: card.selected
                color: "transparent"
                border.width: 2
                border.color: Theme.gold
            }
            FocusOutline {
                shown: card.visualFocus
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
        DisabledCursor {
            control: card
        }
    }

    ScrollPage {
        id: page

        objectName: "classPickerPage"
        anchors.fill: parent
        contentHeight: column.y + column.height + footer.height
        bottomInset: footer.height

        Column {
            id: column

            x: Math.round((page.width - width) / 2)
            y: screen.pageMargin
            width: Math.max(0, Math.min(screen.maxPageWidth, page.width - 2 * screen.pageMargin))

            PixelText {
                objectName: "classPickerTitle"
                width: parent.width
                text: "Wähle deine Klasse"
                color: Theme.gold
                font.pixelSize: 18
                bottomPadding: 8
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Muted {
                width: parent.width
                text: "Deine Klasse ist unabhängig von deiner Rolle in League. Du kannst sie später wechseln."
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            NoteLine {
                objectName: "classPickerNote"
                width: parent.width
                topPadding: 12
                text: picker.note
            }

            Repeater {
                model: picker.sections

                Column {
                    id: section

                    required property var modelData

                    width: column.width

                    SectionTitle {
                        width: parent.width
                        topPadding: 24
                        text: section.modelData.name
                    }
                    ResponsiveGrid {
                        objectName: "classGrid"
                        width: parent.width
                        minColumnWidth: 260
                        columnSpacing: 12
                        rowSpacing: 12

                        Repeater {
                            model: section.modelData.classes

                            ClassCard {}
                        }
                    }
                }
            }
        }
    }

    // Below the page's last card while that is in view, otherwise at the window's bottom edge.
    Item {
        id: footer

        objectName: "classPickerFooter"
        width: screen.width
        height: footerRow.implicitHeight + 2 * screen.footerPadding
        y: Math.min(page.y + column.y + column.height - page.contentY, screen.height - height)

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: Qt.rgba(Theme.bg.r, Theme.bg.g, Theme.bg.b, 0)
                }
                GradientStop {
                    position: 0.4
                    color: Theme.bg
                }
            }
        }

        // Right-aligned: the error line takes the free width and sets its text at the right
        // end; without it an empty spacer pushes the button over.
        RowLayout {
            id: footerRow

            x: column.x
            width: column.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            Item {
                Layout.fillWidth: true
                visible: !errorLine.visible
            }
            ErrorLine {
                id: errorLine

                objectName: "classPickerError"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: picker.error
            }
            GameButton {
                objectName: "confirmClass"
                text: picker.confirmLabel
                enabled: picker.canConfirm
                onClicked: picker.confirm()
            }
        }
    }
}
