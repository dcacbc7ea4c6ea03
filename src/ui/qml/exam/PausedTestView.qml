import QtQuick
import Rembrix

// Stands in for the question while a run is paused: leave, resume or start again. The two
// ways out ask first; the page's state owns those dialogs.
Item {
    id: root

    signal leaveRequested()
    signal unpauseRequested()
    signal restartRequested()

    Row {
        anchors.centerIn: parent
        spacing: 30

        ScaleButton {
            objectName: "leaveButton"
            anchors.verticalCenter: parent.verticalCenter
            onPressed: root.leaveRequested()
            Icon { name: "exit"; size: 20 }
        }

        ScaleButton {
            objectName: "resumeButton"
            anchors.verticalCenter: parent.verticalCenter
            onPressed: root.unpauseRequested()
            Icon { name: "play"; size: 30 }
        }

        ScaleButton {
            objectName: "restartButton"
            anchors.verticalCenter: parent.verticalCenter
            onPressed: root.restartRequested()
            Icon { name: "repeat"; size: 20 }
        }
    }
}
