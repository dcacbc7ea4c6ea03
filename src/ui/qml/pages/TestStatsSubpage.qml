import QtQuick
import Rembrix

// Route "test_detail/stats": the stored runs of the selected test, their share right over time
// as a chart on top (once there are runs), and under it full runs on the left, lives runs beside
// them and the cards missed most often on the right. Read anew every time the subpage is built.
RoutePage {
    id: root

    objectName: "testStatsSubpage"

    TestStatsSubpageModel {
        id: stats
        objectName: "testStatsSubpageModel"
        navigator: root.navigator
        alerts: root.alerts
        appState: root.appState
        chartSize: chart.plotSize
    }

    ErrorPage {
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.bottomMargin: 20
        visible: !stats.hasTest
        message: "表示できるテストがありません"
    }

    Item {
        anchors.fill: parent
        visible: stats.hasTest

        RXAppBar {
            id: bar
            objectName: "appBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            title: "記録"
            leading: ScaleButton {
                objectName: "backButton"
                text: "戻る"
                shortcut: "Esc"
                onPressed: root.navigator.pop()
                Icon { name: "back"; size: 20 }
            }
        }

        // While the runs are being read, or when reading them failed.
        StaticLoader {
            objectName: "statsLoader"
            anchors.fill: columns
            visible: !stats.isLoaded
        }

        ProgressChart {
            id: chart
            objectName: "progressChart"
            anchors.top: bar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: 20
            anchors.leftMargin: 20
            height: 180
            visible: stats.isLoaded && stats.hasProgress
            lines: stats.progressLines
            firstDate: stats.firstRunDate
            lastDate: stats.lastRunDate
        }

        Item {
            id: columns
            anchors.top: chart.visible ? chart.bottom : bar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 20
            anchors.rightMargin: 0

            // Three columns, 10 apart.
            readonly property real columnWidth: (width - 20) / 3

            StatsColumn {
                objectName: "statsColumnFull"
                visible: stats.isLoaded
                width: columns.columnWidth
                height: columns.height
                modeLabel: stats.fullLabel
                lines: stats.fullLines
            }

            StatsColumn {
                objectName: "statsColumnLives"
                visible: stats.isLoaded
                x: columns.columnWidth + 10
                width: columns.columnWidth
                height: columns.height
                modeLabel: stats.livesLabel
                lines: stats.livesLines
            }

            MostMissedColumn {
                objectName: "mostMissedColumn"
                visible: stats.isLoaded && stats.isMissedLoaded
                x: 2 * (columns.columnWidth + 10)
                width: columns.columnWidth
                height: columns.height
                lines: stats.mostMissedLines
            }
        }
    }
}
