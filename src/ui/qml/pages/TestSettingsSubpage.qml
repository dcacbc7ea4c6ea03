import QtQuick
import Rembrix

// The options of the selected test.
SubpageFrame {
    objectName: "testSettingsSubpage"
    title: "設定"

    ErrorPage {
        anchors.fill: parent
        message: "表示できるテストがありません"
    }
}
