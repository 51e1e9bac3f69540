import QtQuick
import Vantorel.Main

Item {
    required property MainScreenModel model
    required property Flickable page
}
