import QtQuick
import Rembrix

// Route "/": the list of tests on the left, the selected test's pages on the right. The list
// itself comes with the application state; until then its panel stands empty.
RoutePage {
    id: root

    objectName: "homePage"

    Rectangle {
        id: listingPanel
        objectName: "listingPanel"
        x: 20
        y: 20
        width: 220
        height: parent.height - 40
        radius: Theme.radius
        color: Theme.pale
        clip: true
    }

    TestDetailNavigator {
        objectName: "testDetailNavigator"
        anchors.left: listingPanel.right
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.top: parent.top
        anchors.topMargin: 20
        anchors.bottom: parent.bottom
        alerts: root.alerts
    }
}
