import QtQuick

// Titles, numbers and labels in the pixel font. Native rendering with full hinting keeps
// the blocky glyphs on the pixel grid instead of smearing them.
Text {
    // Read through a property of its own: the letter spacing is part of the same font value
    // and would otherwise depend on itself.
    readonly property int glyphSize: font.pixelSize

    color: Theme.text
    font.family: Theme.pixelFamily
    font.pixelSize: Theme.fontSize
    // Whole pixels only, so glyphs stay on the grid: none below 25 px.
    font.letterSpacing: Math.round(glyphSize * Theme.pixelLetterSpacing)
    font.hintingPreference: Font.PreferFullHinting
    renderType: Text.NativeRendering
    lineHeightMode: Text.FixedHeight
    lineHeight: Theme.linePixels(glyphSize, Theme.pixelLineHeight)
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
}
