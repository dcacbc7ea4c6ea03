import QtQuick
import Rembrix

// One row of the list of tests: the title in a bordered box, filled when it is the selected test.
Rectangle {
    id: root

    property string title
    property bool isSelected: false

    signal tapped()

    // 5 of inner margin inside the 2-pixel border.
    readonly property int _inset: border.width + 5

    implicitHeight: titleText.implicitHeight + 2 * _inset
    radius: Theme.radius
    border.width: 2
    border.color: Theme.accent
    color: isSelected ? Theme.accent : Theme.pale

    Accessible.role: Accessible.ListItem
    Accessible.name: title
    Accessible.selected: isSelected
    Accessible.selectable: true

    Text {
        id: titleText
        objectName: "listingTitle"
        x: root._inset
        y: root._inset
        width: parent.width - 2 * root._inset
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
