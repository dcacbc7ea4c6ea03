import QtQuick
import Rembrix

// One row of the list of tests: the title in a bordered box, filled when it is the selected test.
Rectangle {
    id: root

    property string title
    property bool isSelected: false

    signal tapped()

    implicitHeight: titleText.implicitHeight + 2 * 5
    radius: Theme.radius
    border.width: 2
    border.color: Theme.accent
    color: isSelected ? Theme.accent : Theme.pale

    Text {
        id: titleText
        objectName: "listingTitle"
        x: 5
        y: 5
        width: parent.width - 10
        text: root.title
        font: Theme.bodyMedium
        color: root.isSelected ? Theme.background : Theme.accent
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
