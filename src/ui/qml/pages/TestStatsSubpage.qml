import QtQuick
import Rembrix

// The records of the selected test.
SubpageFrame {
    objectName: "testStatsSubpage"
    title: "記録"

    ErrorPage {
        anchors.fill: parent
        message: "表示できるテストがありません"
    }
}
