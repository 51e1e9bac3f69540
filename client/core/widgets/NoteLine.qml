import QtQuick
import Vantorel.Theme

// The success line of a view: good-coloured text without margin. While the text is empty the
// line is absent: hidden, no height, skipped by layouts. Each new text is spoken by a screen
// reader, which speaks a notification as it appears (MessageAnnouncer); Qt 6.4 has no status
// line that a screen reader would speak by itself.
BodyText {
    id: line

    color: Theme.good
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
