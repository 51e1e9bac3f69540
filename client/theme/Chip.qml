import QtQuick
import QtQuick.Templates as T

// A small badge: 12 px text in a 1 px border on the page background. `fade` lets it step
// back, through its colours (Theme.faded).
T.Label {
    id: chip

    property real fade: 1

    color: Theme.faded(Theme.text, fade)
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.chipSize
    lineHeightMode: Text.FixedHeight
    lineHeight: Theme.linePixels(font.pixelSize, Theme.lineHeight)
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    topPadding: Theme.thinBorder + Theme.chipPaddingV
    bottomPadding: Theme.thinBorder + Theme.chipPaddingV
    leftPadding: Theme.thinBorder + Theme.chipPaddingH
    rightPadding: Theme.thinBorder + Theme.chipPaddingH

    background: Rectangle {
        color: Theme.faded(Theme.bg, chip.fade)
        border.width: Theme.thinBorder
        border.color: Theme.faded(Theme.border, chip.fade)
    }
}
