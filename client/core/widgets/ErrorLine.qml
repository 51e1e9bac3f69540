import QtQuick
import Vantorel.Theme

// The failure line of a view: bad-coloured text without margin. While the text is empty the
// line is absent: hidden, no height, skipped by layouts. Each new text is spoken by a screen
// reader, which speaks a notification as it appears (MessageAnnouncer); Qt 6.4 has no alert
// that a screen reader would speak by itself.
BodyText {
    id: line

    color: Theme.bad
    visible: text !== ""
    // Undefined resets the height, which then follows the text again.
    height: visible ? undefined : 0
    Accessible.role: Accessible.Notification
    Accessible.name: text

    MessageAnnouncer {
        line: line
        text: line.text
    }
}
