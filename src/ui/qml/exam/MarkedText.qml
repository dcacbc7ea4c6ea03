pragma ComponentBehavior: Bound
import QtQuick
import Rembrix

// A text in pieces of one character each, the marked ones on an accent ground, wrapping
// between any two characters.
Flow {
    id: root

    // Maps {text, mark}; a mark is "" for a character that needs none.
    property var pieces: []

    Repeater {
        model: root.pieces

        delegate: Rectangle {
            required property var modelData
            readonly property bool marked: modelData.mark !== ""

            objectName: marked ? "mark_" + modelData.mark : "piece"
            implicitWidth: glyph.implicitWidth + (marked ? 2 : 0)
            implicitHeight: glyph.implicitHeight
            // Square, so that neighbouring marks join into one band.
            color: marked ? Theme.accent : "transparent"

            Text {
                id: glyph
                objectName: "pieceText"
                anchors.centerIn: parent
                text: parent.modelData.text
                textFormat: Text.PlainText
                font: Theme.bodyMedium
                color: parent.marked ? Theme.background : Theme.dark
            }
        }
    }
}
