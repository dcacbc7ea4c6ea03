pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Rembrix

// The share of right answers run after run, one line per mode, over grid lines every 25%, with
// a legend naming each mode and the mean of its last runs (also drawn as a dashed line over
// those runs). The view model lays the points out in `plotSize`; nothing here moves, so an idle
// page costs nothing.
Rectangle {
    id: root

    // Entries of {mode, label, points, meanText, meanY, meanFromX, meanToX, lastX, lastY}.
    property var lines: []
    property string firstDate
    property string lastDate
    readonly property size plotSize: Qt.size(plot.width, plot.height)

    radius: Theme.radius
    color: Theme.pale

    function colourOf(mode: string): color {
        return mode === "lives" ? Theme.dark : Theme.accent
    }

    Row {
        id: legend
        objectName: "progressLegend"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.rightMargin: 14
        spacing: 18

        Repeater {
            model: root.lines

            delegate: Row {
                id: entry
                required property var modelData
                objectName: "progressLegendEntry"
                spacing: 6

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 3
                    radius: 1.5
                    color: root.colourOf(entry.modelData.mode)
                }

                Text {
                    objectName: "progressLegendLabel"
                    text: entry.modelData.label
                    font: Theme.bodySmall
                    color: Theme.bodySmallColor
                }

                Text {
                    objectName: "progressMean"
                    text: entry.modelData.meanText
                    font: Theme.bodySmall
                    color: root.colourOf(entry.modelData.mode)
                }
            }
        }
    }

    Text {
        anchors.left: parent.left
        anchors.verticalCenter: legend.verticalCenter
        anchors.leftMargin: 14
        text: "正答率の推移"
        font: Theme.bodySmall
        color: Theme.bodySmallColor
    }

    Item {
        id: plot
        objectName: "progressPlot"
        anchors.fill: parent
        anchors.leftMargin: 48
        anchors.rightMargin: 20
        anchors.topMargin: legend.height + 20
        anchors.bottomMargin: 26

        Repeater {
            model: [100, 75, 50, 25, 0]

            delegate: Item {
                id: grid
                required property int modelData
                y: plot.height * (100 - modelData) / 100
                width: plot.width

                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.withAlpha(Theme.dark, grid.modelData % 50 === 0 ? 0.2 : 0.08)
                }

                Text {
                    visible: grid.modelData % 50 === 0
                    anchors.right: parent.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.top
                    text: grid.modelData + "%"
                    font: Theme.bodySmall
                    color: Theme.bodySmallColor
                }
            }
        }

        Repeater {
            model: root.lines

            delegate: Shape {
                id: line
                required property var modelData
                objectName: "progressLine"
                readonly property string mode: modelData.mode
                anchors.fill: parent

                ShapePath {
                    strokeColor: root.colourOf(line.modelData.mode)
                    strokeWidth: 1
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [4, 3]
                    fillColor: "transparent"
                    startX: line.modelData.meanFromX
                    startY: line.modelData.meanY
                    PathLine { x: line.modelData.meanToX; y: line.modelData.meanY }
                }

                ShapePath {
                    strokeColor: root.colourOf(line.modelData.mode)
                    strokeWidth: 2
                    fillColor: "transparent"
                    joinStyle: ShapePath.RoundJoin
                    capStyle: ShapePath.RoundCap
                    PathPolyline { path: line.modelData.points }
                }

                // The newest run, so that a line of a single run shows too.
                Rectangle {
                    x: line.modelData.lastX - width / 2
                    y: line.modelData.lastY - height / 2
                    width: 7
                    height: 7
                    radius: 3.5
                    color: root.colourOf(line.modelData.mode)
                }
            }
        }

        Text {
            objectName: "progressFirstDate"
            anchors.left: parent.left
            anchors.top: parent.bottom
            anchors.topMargin: 6
            text: root.firstDate
            font: Theme.bodySmall
            color: Theme.bodySmallColor
        }

        Text {
            objectName: "progressLastDate"
            anchors.right: parent.right
            anchors.top: parent.bottom
            anchors.topMargin: 6
            text: root.lastDate
            font: Theme.bodySmall
            color: Theme.bodySmallColor
        }
    }
}
