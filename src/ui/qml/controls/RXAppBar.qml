pragma ComponentBehavior: Bound
import QtQuick
import Rembrix

// The header of a page: an optional leading button, the title (two lines at most) and
// optional action buttons after it.
Item {
    id: root

    property string title
    property Item leading: null
    property list<Item> actions

    implicitHeight: Math.max(titleText.implicitHeight, leadingSlot.height, actionGroup.implicitHeight)

    Item {
        id: leadingSlot
        objectName: "leadingSlot"
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: root.leading ? root.leading.width : 0
        height: root.leading ? root.leading.height : 0
        children: root.leading ? [root.leading] : []
    }

    Text {
        id: titleText
        objectName: "title"
        x: root.leading ? leadingSlot.x + leadingSlot.width + 40 : 20
        anchors.verticalCenter: parent.verticalCenter
        width: (root.actions.length > 0 ? actionGroup.x - 20 : root.width) - x
        text: root.title
        font: Theme.displayLarge
        color: Theme.displayLargeColor
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    SpacedGroup {
        id: actionGroup
        objectName: "actions"
        visible: root.actions.length > 0
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 20
        items: root.actions
    }
}
