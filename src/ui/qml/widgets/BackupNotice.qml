import QtQuick
import Rembrix

// A failed backup, told at the foot of the window without stopping anything; it goes after a
// while or when clicked.
Rectangle {
    id: root

    property alias appState: noticeModel.appState

    objectName: "backupNotice"
    visible: noticeModel.message !== ""
    width: Math.min(parent ? parent.width - 40 : 600, message.implicitWidth + 40)
    height: message.implicitHeight + 20
    radius: Theme.radius
    color: Theme.dark

    BackupNoticeModel {
        id: noticeModel
        objectName: "backupNoticeModel"
    }

    Text {
        id: message
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 40)
        text: noticeModel.message
        font: Theme.bodyMedium
        color: Theme.background
        wrapMode: Text.Wrap
    }

    MouseArea {
        anchors.fill: parent
        onClicked: noticeModel.dismiss()
    }

    // Runs only while the notice shows.
    Timer {
        running: root.visible
        interval: 8000
        onTriggered: noticeModel.dismiss()
    }
}
