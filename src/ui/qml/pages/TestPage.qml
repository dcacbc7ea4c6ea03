pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Rembrix

// Routes "/exams/lives", "/exams/full" and "/exams/practice": one run of the selected test, or
// of the cards its arguments name. The mode and the cards come with the route's arguments;
// everything else from the page's state.
RoutePage {
    id: root

    objectName: "testPage"
    mainControl: answerField

    // Escape pauses a run (a practice run ends at once, as its exit button does); on the
    // paused run it asks whether to leave.
    PageShortcut {
        page: root
        sequence: "Escape"
        available: run.hasQuestion && !run.isFinished
        onActivated: {
            if (run.isPractice)
                run.exitPractice()
            else if (run.isPaused)
                run.leave()
            else
                run.pause()
        }
    }

    Connections {
        target: run
        function onIsPausedChanged() {
            if (run.isPaused)
                pausedView.focusResume()
            else
                answerField.forceActiveFocus()
        }
    }

    TestPageModel {
        id: run
        objectName: "testPageModel"
        arguments: root.routeArguments
        navigator: root.navigator
        alerts: root.alerts
        appState: root.appState
        onFocusRequested: answerField.forceActiveFocus()
    }

    // Read out by screen readers after each answer; the same words the page shows.
    Item {
        objectName: "answerAnnouncement"
        width: 1
        height: 1
        Accessible.role: Accessible.AlertMessage
        Accessible.name: run.announcement
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 20

        // Mode, title, and the run's controls with its tracker.
        RowLayout {
            Layout.fillWidth: true
            spacing: 20

            Rectangle {
                objectName: "modeBadge"
                implicitWidth: modeText.implicitWidth + 20
                implicitHeight: modeText.implicitHeight + 10
                radius: Theme.radius
                color: Theme.accent

                Text {
                    id: modeText
                    objectName: "modeLabel"
                    anchors.centerIn: parent
                    text: run.modeLabel
                    font: Theme.displaySmall
                    color: Theme.background
                }
            }

            Text {
                objectName: "testTitle"
                Layout.fillWidth: true
                text: run.testTitle
                textFormat: Text.PlainText
                font: Theme.displaySmall
                color: Theme.displaySmallColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            ScaleButton {
                objectName: "exitButton"
                visible: run.isPractice
                text: "終了"
                shortcut: "Esc"
                onPressed: run.exitPractice()
                Icon { name: "exit"; size: 16 }
            }

            ScaleButton {
                objectName: "pauseButton"
                visible: !run.isPractice && !run.isPaused
                text: "一時停止"
                shortcut: "Esc"
                isEnabled: visible
                onPressed: run.pause()
                Icon { name: "pause"; size: 16 }
            }

            Row {
                objectName: "hearts"
                visible: run.isLives
                spacing: 5

                Repeater {
                    model: 3
                    delegate: Icon {
                        required property int index
                        objectName: "heart" + (index + 1)
                        name: "heart"
                        size: 24
                        // Heart k darkens with the k-th miss.
                        color: run.missCount > index ? Theme.dark : Theme.accent
                    }
                }
            }

            Column {
                objectName: "rateTracker"
                visible: !run.isLives
                spacing: 5

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "正解率"
                    font: Theme.bodySmall
                    color: Theme.bodySmallColor
                }

                Text {
                    objectName: "rateValue"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: run.rateText
                    font: Theme.bodyLarge
                    color: Theme.bodyLargeColor
                }
            }
        }

        Rectangle {
            objectName: "questionPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Theme.radius
            color: Theme.pale

            PausedTestView {
                id: pausedView
                objectName: "pausedView"
                anchors.fill: parent
                anchors.margins: 20
                visible: run.isPaused
                onLeaveRequested: run.leave()
                onUnpauseRequested: run._unpause()
                onRestartRequested: run.restart()
            }

            ErrorPage {
                anchors.fill: parent
                visible: !run.hasQuestion
                message: "表示できるテストがありません"
            }

            ColumnLayout {
                objectName: "questionView"
                anchors.fill: parent
                anchors.margins: 20
                spacing: 20
                visible: !run.isPaused && run.hasQuestion

                // Drawn so far over the whole run in full mode; drawn so far alone otherwise.
                Column {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 5

                    Text {
                        objectName: "questionCounter"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: run.answerCount
                        font: Theme.displayMedium
                        color: Theme.accent
                    }

                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: run.isFull
                        width: 50
                        height: 3
                        radius: 5
                        color: Theme.accent
                    }

                    Text {
                        objectName: "questionTotal"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: run.isFull
                        text: run.initialQuestionCount
                        font.family: Theme.bodyLarge.family
                        font.pixelSize: Theme.bodyLarge.pixelSize
                        font.bold: true
                        color: Theme.accent
                    }
                }

                Text {
                    objectName: "questionText"
                    Layout.fillWidth: true
                    Layout.fillHeight: run.imageSources.length === 0
                    text: run.questionText
                    textFormat: Text.PlainText
                    font: Theme.bodyLarge
                    color: Theme.bodyLargeColor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                }

                ImageStripView {
                    objectName: "imageStrip"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: run.imageSources.length > 0
                    sources: run.imageSources
                }

                AnswerView {
                    objectName: "answerView"
                    Layout.fillWidth: true
                    visible: run.isShowingAnswer
                    answerText: run.expectedText
                    typedText: run.typedText
                    typedPieces: run.typedPieces
                    nearestPieces: run.nearestPieces
                }
            }
        }

        ShakeableView {
            id: shaker
            objectName: "answerShaker"
            Layout.preferredWidth: parent.width * 0.8
            Layout.alignment: Qt.AlignHCenter
            shouldShake: run.shouldShake

            RXTextField {
                id: answerField
                objectName: "answerField"
                width: shaker.width
                focus: true
                hint: run.hint
                Accessible.name: "答え"
                Accessible.description: run.questionText
                color: Theme.dark
                enabled: !run.isPaused && !run.isFinished && run.hasQuestion
                onSubmitted: (text) => {
                    answerField.clear()
                    run._checkAnswer(text)
                }
            }
        }
    }
}
