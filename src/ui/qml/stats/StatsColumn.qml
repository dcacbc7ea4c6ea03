pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Rembrix

// The runs of one mode under its label, newest first.
Item {
    id: root

    property string modeLabel
    // Entries of {date, count}, in display order.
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
            text: root.modeLabel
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
            objectName: "recordList"
            anchors.fill: parent
            anchors.margins: 10
            clip: true
            model: root.lines
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: RecordView {
                required property var modelData
                objectName: "recordView"
                width: ListView.view.width
                date: modelData.date
                count: modelData.count
            }
        }
    }
}
