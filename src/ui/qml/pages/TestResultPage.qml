import QtQuick
import Rembrix

// Route "/exams/result": the score of a finished run, which is stored as the page opens unless
// it ran some cards only, and beside it the cards missed in the run.
RoutePage {
    id: root

    objectName: "testResultPage"

    PageShortcut {
        page: root
        sequence: "Escape"
        onActivated: result.close()
    }

    TestResultPageModel {
        id: result
        objectName: "testResultPageModel"
        arguments: root.routeArguments
        navigator: root.navigator
        alerts: root.alerts
        appState: root.appState
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.accent
    }

    Row {
        anchors.centerIn: parent
        // Margins of 20 at the sides and below, 40 above.
        anchors.verticalCenterOffset: 10
        spacing: 40

        Column {
            id: outcome
            width: Math.min(implicitWidth, root.width - 40 - (missed.visible ? missed.width + 40 : 0))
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

                    Text {
                        objectName: "notRecordedNote"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: result.isReady && !result.isRecorded
                        text: "この練習は記録されません"
                        font: Theme.bodySmall
                        color: Theme.bodySmallColor
                    }
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 20

                ScaleButton {
                    objectName: "againButton"
                    text: "もう一度"
                    anchors.verticalCenter: parent.verticalCenter
                    onPressed: result.again()
                    Icon { objectName: "againIcon"; name: "repeat"; size: 20 }
                }

                ScaleButton {
                    objectName: "closeButton"
                    text: "閉じる"
                    shortcut: "Esc"
                    anchors.verticalCenter: parent.verticalCenter
                    onPressed: result.close()
                    Icon { objectName: "closeIcon"; name: "close"; size: 18 }
                }
            }
        }

        MissedCardsView {
            id: missed
            objectName: "missedCards"
            width: 340
            height: outcome.height
            visible: result.missedCards.length > 0
            cards: result.missedCards
            onRepeatRequested: result.repeatMissed()
        }
    }
}
