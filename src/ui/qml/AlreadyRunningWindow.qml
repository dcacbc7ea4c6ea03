import QtQuick
import QtQuick.Controls
import Rembrix

// Shown instead of the main window when Rembrix already runs on the same library: a second
// copy writing the same store would undo the first one's work. Closing it ends this copy.
ApplicationWindow {
    id: root

    objectName: "alreadyRunningWindow"
    title: "Rembrix"
    width: 420
    height: 200
    minimumWidth: 420
    minimumHeight: 200
    visible: true
    color: Theme.accent
    font.family: Theme.fontFamily

    Text {
        objectName: "alreadyRunningMessage"
        anchors {
            left: parent.left
            right: parent.right
            top: parent.top
            bottom: closeButton.top
            margins: 24
        }
        text: "Rembrix はすでに起動しています。\n開いているウィンドウをお使いください。"
        font: Theme.bodyLarge
        color: Theme.background
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }

    RXButton {
        id: closeButton
        objectName: "closeButton"
        anchors {
            horizontalCenter: parent.horizontalCenter
            bottom: parent.bottom
            bottomMargin: 24
        }
        focus: true
        label: "閉じる"
        onPressed: Qt.quit()
        Keys.onEscapePressed: Qt.quit()
        Keys.onReturnPressed: Qt.quit()
    }
}
