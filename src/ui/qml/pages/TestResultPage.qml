import QtQuick
import Rembrix

// Route "/exams/result": the score of a finished run, which is stored as the page opens.
RoutePage {
    id: root

    objectName: "testResultPage"

    TestResultPageModel {
        id: result
        objectName: "testResultPageModel"
        arguments: root.routeArguments
        navigator: root.navigator
        alerts: root.alerts
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.accent
    }

    Column {
        anchors.centerIn: parent
        // Margins of 20 at the sides and below, 40 above.
        anchors.verticalCenterOffset: 10
        width: Math.min(implicitWidth, root.width - 40)
        spacing: 40

        Text {
            objectName: "resultTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "結果"
            font: Theme.displayMedium
            color: Theme.pale
        }

        Rectangle {
            objectName: "scoreDisc"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 250
            height: 250
            radius: 125
            color: Theme.pale

            Column {
                anchors.centerIn: parent
                spacing: 10

                // Right over total in a full run; cards cleared in a lives run.
                Column {
                    objectName: "largeScore"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: result.isFull

                    Text {
                        objectName: "scoreCorrect"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: result.correctCount
                        font: Theme.displayLarge
                        color: Theme.dark
                    }

                    Item {
                        width: 50
                        height: 23

                        Rectangle {
                            anchors.centerIn: parent
                            width: 50
                            height: 3
                            radius: 5
                            color: Theme.dark
                        }
                    }

                    Text {
                        objectName: "scoreTotal"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: result.questionCount
                        font: Theme.displayLarge
                        color: Theme.dark
                    }
                }

                Text {
                    objectName: "scoreCleared"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !result.isFull
                    text: result.questionCount + "問突破"
                    font: Theme.displayLarge
                    color: Theme.dark
                }

                Text {
                    objectName: "scoreRate"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: result.scoreText
                    font: Theme.bodyMedium
                    color: Theme.dark
                }
            }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 20

            ScaleButton {
                objectName: "againButton"
                anchors.verticalCenter: parent.verticalCenter
                onPressed: result.again()
                Icon { objectName: "againIcon"; name: "repeat"; size: 20 }
            }

            ScaleButton {
                objectName: "closeButton"
                anchors.verticalCenter: parent.verticalCenter
                onPressed: result.close()
                Icon { objectName: "closeIcon"; name: "close"; size: 18 }
            }
        }
    }
}
