pragma ComponentBehavior: Bound
import QtQuick
import Rembrix

// The red panel that starts the selected test in one of its three modes.
Rectangle {
    id: root

    property alias appState: menuModel.appState
    property alias alerts: menuModel.alerts
    property alias rootNavigator: menuModel.rootNavigator
    // The selected test holds saved cards.
    property bool canStart: false

    // Runs right before the test page opens.
    signal startRequested()

    // The full run, as its button; Ctrl+R on the test's page.
    readonly property int fullRunIndex: 1

    function start(index: int) {
        if (root.canStart)
            menuModel.select(index)
    }

    objectName: "testOptionsMenu"
    implicitHeight: Math.max(caption.implicitHeight, buttons.height) + 30
    radius: Theme.radius
    color: Theme.accent

    TestOptionsMenuModel {
        id: menuModel
        objectName: "testOptionsMenuModel"
        onStartRequested: root.startRequested()
    }

    Text {
        id: caption
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        text: "勉強する"
        font: Theme.displaySmall
        color: Theme.background
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Repeater {
            model: menuModel.labels

            RXButton {
                required property int index
                required property string modelData

                objectName: "modeButton" + index
                height: 35
                label: modelData
                shortcut: index === root.fullRunIndex ? "Ctrl+R" : ""
                isEnabled: root.canStart
                onPressed: menuModel.select(index)
            }
        }
    }
}
