import QtQuick
import Vantorel.Theme

// The failure line of a view: bad-coloured text without margin, announced as an alert.
// While the text is empty the line is absent: hidden, no height, skipped by layouts.
BodyText {
    color: Theme.bad
    visible: text !== ""
    // Undefined resets the height, which then follows the text again.
    height: visible ? undefined : 0
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
}
