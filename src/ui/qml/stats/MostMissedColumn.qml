pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Rembrix

// The cards missed most often over every run, under the same kind of header as the runs.
Item {
    id: root

    // Entries of {question, count}, most missed first.
    property var lines: []

    Rectangle {
        id: header
        width: root.width
        height: headerText.implicitHeight + 20
        radius: Theme.radius
        color: Theme.pale

        Text {
            id: headerText
            objectName: "columnLabel"
            anchors.centerIn: parent
            text: "よく間違える問題"
            font: Theme.bodyMedium
            color: Theme.bodyMediumColor
        }
    }

    Rectangle {
        anchors.top: header.bottom
        anchors.topMargin: 10
        anchors.bottom: root.bottom
        width: root.width
        radius: Theme.radius
        color: Theme.pale

        ListView {
            objectName: "mostMissedList"
            anchors.fill: parent
            anchors.margins: 10
            clip: true
            model: root.lines
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: Item {
                id: line
                required property var modelData
                objectName: "mostMissedLine"
                width: ListView.view.width
                implicitHeight: Math.max(questionText.implicitHeight, countText.implicitHeight) + 4

                Text {
                    id: questionText
                    objectName: "mostMissedQuestion"
                    anchors.left: parent.left
                    anchors.right: countText.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.modelData.question
                    textFormat: Text.PlainText
                    font: Theme.bodySmall
                    color: Theme.bodySmallColor
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Text {
                    id: countText
                    objectName: "mostMissedCount"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.modelData.count
                    font: Theme.bodySmall
                    color: Theme.bodySmallColor
                }
            }
        }
    }
}
