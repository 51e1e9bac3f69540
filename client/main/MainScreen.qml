import QtQuick
import QtQuick.Layouts
import Vantorel.Core
import Vantorel.Main
import Vantorel.Theme

// The main screen: header, the tab row, the current tab and the footer, on one page that
// scrolls as a whole. All state and every rule live in MainScreenModel.
Item {
    id: screen

    property AppRoot root

    MainScreenModel {
        id: main

        root: screen.root
    }

    ScrollPage {
        id: scroller

        objectName: "mainPage"
        anchors.fill: parent
        contentHeight: frame.implicitHeight + 2 * 20

        ColumnLayout {
            id: frame

            x: Math.round((scroller.width - width) / 2)
            y: 20
            width: Math.min(1100, scroller.width - 2 * 20)
            spacing: 16

            MainHeader {
                Layout.fillWidth: true
                model: main
            }

            FlexRow {
                objectName: "tabRow"
                Layout.fillWidth: true
                spacing: 8
                Accessible.role: Accessible.PageTabList
                Accessible.name: "Bereiche"
                Accessible.description: main.windowKeys

                Repeater {
                    model: main.tabs

                    NavButton {
                        required property var modelData

                        objectName: "tab_" + modelData.id
                        text: modelData.label
                        current: main.currentTab === modelData.id
                        Accessible.description: modelData.keys
                        onClicked: main.currentTab = modelData.id
                    }
                }
            }

            ScreenLoader {
                id: content

                Layout.fillWidth: true
                address: main.currentTab === "character" ? "qrc:/Vantorel/Character/CharacterTab.qml"
                       : main.currentTab === "friends" ? "qrc:/Vantorel/Social/FriendsTab.qml"
                       : main.currentTab === "guild" ? "qrc:/Vantorel/Social/GuildTab.qml"
                       : "qrc:/Vantorel/Main/OverviewTab.qml"
                properties: ({ model: main, page: scroller })
            }

            MainFooter {
                objectName: "mainFooter"
                Layout.fillWidth: true
                Layout.topMargin: 8
                // Its own 24 px, above the page's 20.
                Layout.bottomMargin: 24
                model: main
            }
        }
    }
}
