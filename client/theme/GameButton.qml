import QtQuick
import QtQuick.Templates as T
import Vantorel.Theme

// The push button of the theme. `variant` "primary" is gold with a near-black border,
// "secondary" sits on the panel colour, "danger" is the secondary look with a border in the
// bad colour. `armed` (the confirmation state of ConfirmButton) turns any variant bad-coloured
// with dark text. While held down the button sinks 2 px into its 3 px shadow; disabled it is
// half transparent and does not move. `fade` fades it further, for a button on a card that
// steps back; the fading is in its colours (Theme.faded). Enter and Return press the focused button as Space
// does, as in a browser; Qt's buttons take only Space.
T.Button {
    id: control

    property string variant: "primary"
    property bool armed: false
    property real fade: 1

    readonly property bool primary: variant !== "secondary" && variant !== "danger"
    readonly property int sink: down && enabled ? Theme.pressOffset : 0
    readonly property real drawnFade: enabled ? fade : fade * Theme.disabledOpacity
    readonly property color faceColor: Theme.faded(armed ? Theme.bad
                                                         : primary ? Theme.gold : Theme.panel,
                                                   drawnFade)
    readonly property color labelColor: Theme.faded(armed || primary ? Theme.goldText
                                                                     : Theme.text, drawnFade)
    readonly property color edgeColor: Theme.faded(primary ? Theme.shadow
                                                           : variant === "danger" ? Theme.bad
                                                                                  : Theme.border,
                                                   drawnFade)

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    topPadding: Theme.borderWidth + Theme.buttonPaddingV
    bottomPadding: Theme.borderWidth + Theme.buttonPaddingV
    leftPadding: Theme.borderWidth + Theme.buttonPaddingH
    rightPadding: Theme.borderWidth + Theme.buttonPaddingH
    font.family: Theme.bodyFamily
    font.pixelSize: Theme.fontSize
    font.weight: Font.Bold
    Accessible.name: text

    // Once per press: a held key repeats, and a second press confirms a ConfirmButton.
    function pressByKey(event) {
        if (!event.isAutoRepeat && enabled)
            clicked()
    }

    Keys.onReturnPressed: event => pressByKey(event)
    Keys.onEnterPressed: event => pressByKey(event)

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.labelColor
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.linePixels(font.pixelSize, Theme.lineHeight)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        transform: Translate {
            x: control.sink
            y: control.sink
        }
    }

    background: ButtonFace {
        control: control
        sink: control.sink
        fade: control.drawnFade
        color: control.faceColor
        border.color: control.edgeColor
    }
    DisabledCursor {
        control: control
    }
}
