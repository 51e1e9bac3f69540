import QtQuick

// Body text: the system font at 15 px with a line height of 1.5; `small` gives 12 px.
// Plain text only, so that texts from the server are shown as they are.
Text {
    property bool small: false

    color: Theme.text
    font.family: Theme.bodyFamily
    font.pixelSize: small ? Theme.smallSize : Theme.fontSize
    lineHeightMode: Text.FixedHeight
    lineHeight: Theme.linePixels(font.pixelSize, Theme.lineHeight)
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
}
