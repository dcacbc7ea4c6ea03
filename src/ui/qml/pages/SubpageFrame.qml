import QtQuick
import Rembrix

// A subpage with a title bar and a back button over its content.
RoutePage {
    id: root

    property string title
    default property alias content: body.data

    RXAppBar {
        id: bar
        objectName: "appBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: root.title
        leading: ScaleButton {
            objectName: "backButton"
            text: "戻る"
            shortcut: "Esc"
            onPressed: root.navigator.pop()

            Icon { name: "back"; size: 24 }
        }
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.topMargin: 20
        anchors.bottom: parent.bottom
    }
}
