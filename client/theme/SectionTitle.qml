import QtQuick

// The heading of a panel or section: small pixel font in the accent colour, 12 px above
// whatever follows.
PixelText {
    color: Theme.accent
    font.pixelSize: Theme.sectionTitleSize
    bottomPadding: Theme.sectionTitleGap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
