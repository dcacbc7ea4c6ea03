import QtQuick
import Rembrix

// Stands in for the question while a run is paused: leave, resume or start again. The two
// ways out ask first; the page's state owns those dialogs. It takes the keys on resume.
Item {
    id: root

    function focusResume() {
        resume.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    signal leaveRequested()
    signal unpauseRequested()
    signal restartRequested()

    Row {
        anchors.centerIn: parent
        spacing: 30

        ScaleButton {
            objectName: "leaveButton"
            text: "テストをやめる"
            shortcut: "Esc"
            anchors.verticalCenter: parent.verticalCenter
            onPressed: root.leaveRequested()
            Icon { name: "exit"; size: 20 }
        }

        ScaleButton {
            id: resume
            objectName: "resumeButton"
            text: "再開"
            anchors.verticalCenter: parent.verticalCenter
            onPressed: root.unpauseRequested()
            Icon { name: "play"; size: 30 }
        }

        ScaleButton {
            objectName: "restartButton"
            text: "最初からやり直す"
            anchors.verticalCenter: parent.verticalCenter
            onPressed: root.restartRequested()
            Icon { name: "repeat"; size: 20 }
        }
    }
}
